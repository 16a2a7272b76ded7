#include "Zelkor/core/render/ZTextureManager.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZObjectScript.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"

#include "Platform/Win/WideFormat.h"

#include <memory>

namespace {

constexpr size_t MaxTextureFileName = 255;

struct QualityRow {
    const char16_t* Suffix;
    uint32_t MipLevel;
    float CoverFraction; // negative: unchanged
};

constexpr QualityRow QualityTable[] = {
    {u"-ul", 0, -1.0f},
    {u"-hi", 0, 0.03125f},
    {u"-me", 1, 0.015625f},
    {u"-lo", 2, 0.0078125f},
};

ZRenderDevice* Device() {
    return ZRenderDriver::RenderDevice;
}

// Whether the texture manager was made through ZelkorTextureInit.
bool Initialised = false;

} // namespace

ZTextureManager::ZTextureManager() : ZObjectManagerTemplate<ZTexture>(ZCLSID_TEXTURE, u"dds", ZFSP_TEXTURES, false) {}

std::u16string ZTextureManager::VariantFileName(const char16_t* name) const {
    std::u16string variant = name + Win::FormatWide(u"%s%s", QualityAdd.c_str(), u".dds");
    variant.resize(std::min(variant.size(), MaxTextureFileName));
    ZFileSystem* files = ZObjectFileSystem();
    if (!files)
        return name;
    ZFile* file = files->Create();
    file->SetPathFilter(GetPath());
    bool found = file->Length(variant.c_str()) > 0;
    files->Destroy(file);
    return found ? variant : std::u16string(name);
}

ZObject* ZTextureManager::LoadObject(const char16_t* name) {
    ZFileSystem* files = ZObjectFileSystem();
    ZRenderDevice* device = Device();
    if (!name || !name[0] || !files || !device)
        return nullptr;
    std::u16string fileName = VariantFileName(name);
    fileName.resize(std::min(fileName.size(), MaxTextureFileName));
    ZFile* file = files->Create();
    file->SetPath(GetPath());
    file->SetPathFilter(GetPath());
    file->SetName(fileName.c_str());
    ZTexture* texture = nullptr;
    if (device->CreateTexture(file, &texture) != 0 && texture) {
        texture->Release();
        texture = nullptr;
    }
    files->Destroy(file);
    if (texture)
        texture->SetName(name);
    return texture;
}

ZTexture* ZTextureManager::CloneObject(ZObject* source, const char16_t*) {
    if (!source || source->GetClassID() != ZCLSID_TEXTURE)
        return nullptr;
    source->AddRef();
    return static_cast<ZTexture*>(source);
}

bool ZTextureManager::SetTextureQuality(ZTEXTUREQUALITY quality) {
    if (quality < ZTQ_ULTRA || quality > ZTQ_LOW)
        return true;
    const QualityRow& row = QualityTable[quality];
    QualityAdd = row.Suffix;
    MipLevel = row.MipLevel;
    if (row.CoverFraction >= 0.0f)
        CoverFraction = row.CoverFraction;
    return true;
}

void ZTextureManager::ReloadTextures() {
    for (int32_t i = 0; i < GetCount(); ++i)
        GetObjectByIndex(i)->ReloadTexture();
}

int32_t ZelkorTextureInit() {
    ZTextureManager* manager = ZTextureManager::GetInstancePtr();
    if (manager && !ZClassFarm::GetInstance().GetManager(ZCLSID_TEXTURE))
        ZClassFarm::GetInstance().RegisterManager(manager);
    Initialised = manager != nullptr;
    return 0;
}

int32_t ZelkorTextureUninitialize() {
    if (!Initialised)
        return 0;
    ZClassFarm::GetInstance().ReleaseManager(ZCLSID_TEXTURE);
    ZTextureManager::DeleteInstance();
    Initialised = false;
    return 0;
}

ZTexture* ZelkorTextureCreateRenderTarget(uint16_t width, uint16_t height) {
    ZRenderDevice* device = Device();
    ZTexture* texture = nullptr;
    if (device && device->CreateRenderTarget(width, height, &texture) != 0 && texture) {
        texture->Release();
        texture = nullptr;
    }
    return texture;
}

uint32_t ZelkorTextureFreeMemory() {
    ZRenderDevice* device = Device();
    return device ? device->AvailableTextureMemory() : 0;
}
