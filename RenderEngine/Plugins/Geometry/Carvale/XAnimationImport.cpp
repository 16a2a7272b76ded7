#include "RenderEngine/Plugins/Geometry/Carvale/XAnimationImport.h"

#include "RenderEngine/Plugins/Geometry/ZImporterLog.h"
#include "RenderEngine/Plugins/Geometry/ZImporterPlugin.h"

#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZAnimatedMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZShader.h"

#include "Platform/Win/Files/ShownPath.h"

#include <new>

namespace {

constexpr int32_t Failed = int32_t(0x80004005);

} // namespace

int32_t XAnimationImport::Load(ZSceneManager*, ZFile* file, ZRenderDevice*, ZObject** out) {
    if (!out || !file)
        return Failed;
    *out = nullptr;
    if (!ZRenderDevice::Device) {
        ZImporterLogError(u"Refused model file %s: no Direct3D device yet", Win::ShownPath(file->GetName()).c_str());
        return Failed;
    }
    auto* shader = static_cast<ZShader*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_SHADER, u"MultiAnimation"));
    if (!shader) {
        ZImporterLogError(u"Refused model file %s: no shader MultiAnimation", Win::ShownPath(file->GetName()).c_str());
        return Failed;
    }
    auto* mesh = new (std::nothrow) ZAnimatedMesh();
    int32_t result = mesh ? mesh->Build(file, shader) : Failed;
    if (result == 0)
        *out = mesh;
    else if (mesh)
        mesh->Release();
    shader->Release();
    return result;
}

extern "C" int32_t ZelkorPluginFunction(ZPlugin** out) {
    return ZCreateImporterPlugin<XAnimationImport>(out);
}
