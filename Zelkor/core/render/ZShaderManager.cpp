#include "Zelkor/core/render/ZShaderManager.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZObjectScript.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"

#include "Platform/Win/WideFormat.h"
#include "Platform/Win/WideString.h"

#include <new>

namespace {

constexpr size_t MaxShaderFileName = 255;

} // namespace

ZShaderManager::ZShaderManager() : ZObjectManagerTemplate<ZShader>(ZCLSID_SHADER, u"fx", ZFSP_SHADERS, false) {}

std::u16string ZShaderManager::FileName(const char16_t* name, const char16_t* level, bool shadows, bool filtering,
                                        bool dynamicLights) {
    const char16_t* extension = u"fx";
    if (Win::FoldCase(name) == u"water")
        return Win::FormatWide(u"%s.%s", name, extension);
    std::u16string shaderLevel = level ? level : u"";
    const char16_t* format = dynamicLights ? u"%s%sdl.%s" : u"%s%s.%s";
    if (shadows && filtering) {
        if (shaderLevel == u"20")
            format = dynamicLights ? u"%s%ssfdl.%s" : u"%s%ssf.%s";
        else if (shaderLevel != u"20nv")
            format = u"%s%s.%s";
    }
    return Win::FormatWide(format, name, shaderLevel.c_str(), extension);
}

ZObject* ZShaderManager::LoadObject(const char16_t* name) {
    ZFileSystem* files = ZObjectFileSystem();
    if (!name || !name[0] || !files)
        return nullptr;
    std::u16string fileName = FileName(name, ZRenderDriver::ShaderVersion, ZelkorRenderShadows(),
                                       ZelkorGetShadowMapFiltering(), ZelkorRenderDynamicLights());
    fileName.resize(std::min(fileName.size(), MaxShaderFileName));
    ZFile* file = files->Create();
    file->SetPath(GetPath());
    file->SetPathFilter(GetPath());
    file->SetName(fileName.c_str());
    ZShader* shader = nullptr;
    if (file->Length() > 0) {
        shader = new (std::nothrow) ZShader();
        if (shader && (shader->LoadFromFile(file) != 0 || (shader->SetName(name), shader->Upload() != 0))) {
            shader->Release();
            shader = nullptr;
        }
    }
    files->Destroy(file);
    return shader;
}

ZShader* ZShaderManager::CloneObject(ZObject* source, const char16_t*) {
    if (!source || source->GetClassID() != ZCLSID_SHADER)
        return nullptr;
    source->AddRef();
    return static_cast<ZShader*>(source);
}

void ZShaderManager::ResetFirstRender() {
    for (int32_t i = 0; i < GetCount(); ++i)
        GetObjectByIndex(i)->SetFirstRender(true);
}

void ZShaderManager::ReleaseAll() {
    Destroy();
    if (ZRenderDriver::RenderDevice)
        ZRenderDriver::RenderDevice->ResetSpriteShader();
}

void ZelkorEnableFirstRender() {
    if (ZShaderManager* shaders = ZShaderManager::GetInstancePtr())
        shaders->ResetFirstRender();
}
