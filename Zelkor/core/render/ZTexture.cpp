#include "Zelkor/core/render/ZTexture.h"

#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZObjectScript.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTextureManager.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Tex.h"
#include "Platform/Win/WideFormat.h"

#include <algorithm>

namespace {

// The driver's texture held as custom data.
IDirect3DTexture9* DriverTexture(void* data) {
    return static_cast<IDirect3DTexture9*>(data);
}

bool IsBlockCompressed(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
           format == D3DFMT_DXT5;
}

// The colour that becomes transparent at load: opaque pure red.
constexpr D3DCOLOR ColourKey = 0xFFFF0000;

} // namespace

ZTexture::ZTexture(const char* name) {
    SetClassID(ZCLSID_TEXTURE);
    if (name) {
        NarrowName = name;
        HasNarrowName = true;
    }
}

ZTexture::ZTexture(const ZTexture& other) : ZObject() {
    SetClassID(ZCLSID_TEXTURE);
    *this = other;
}

ZTexture::~ZTexture() {
    ReleaseCustomData();
}

ZTexture& ZTexture::operator=(const ZTexture& other) {
    if (&other == this)
        return *this;
    ZObject::operator=(other);
    Handle = other.Handle;
    Flags = other.Flags;
    Width = other.Width;
    Height = other.Height;
    NarrowName = other.NarrowName;
    HasNarrowName = other.HasNarrowName;
    if (other.CustomData)
        DriverTexture(other.CustomData)->AddRef();
    ReleaseCustomData();
    CustomData = other.CustomData;
    return *this;
}

void ZTexture::ReleaseCustomData() {
    if (!CustomData)
        return;
    if (ZRenderDriver::RenderDevice)
        ZRenderDriver::RenderDevice->ReleaseTexture(this);
    if (CustomData) {
        DriverTexture(CustomData)->Release();
        CustomData = nullptr;
    }
}

void ZTexture::ReloadTexture() {
    ZTextureManager* manager = ZTextureManager::GetInstancePtr();
    ZFileSystem* files = ZObjectFileSystem();
    if (!manager || !files)
        return;
    std::u16string fileName = manager->VariantFileName(GetName());
    ReleaseCustomData();

    ZFile* file = files->Create();
    file->SetPath(manager->GetPath());
    std::u16string path = Win::FormatWide(u"%s%s", file->GetPath(), fileName.c_str());
    files->Destroy(file);

    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileW(path.c_str(), &info)) || !ZRenderDevice::Device)
        return;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileExW(ZRenderDevice::Device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                            MipLevelsFor(info.Width, info.Height), 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                            D3DX_DEFAULT, D3DX_DEFAULT, ColourKey, nullptr, nullptr, &texture)))
        return;
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    Width = desc.Width;
    Height = desc.Height;
    if (IsBlockCompressed(desc.Format))
        SetFlag(ZTF_COMPRESSED);
    CustomData = texture;
}

uint32_t ZTexture::MipLevelsFor(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t n = std::min(width, height) / 8; n > 1; n /= 2)
        ++levels;
    return levels;
}
