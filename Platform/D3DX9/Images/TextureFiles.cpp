// Textures from image files: decoding, format choice, colour key, mip levels and upload into device textures.
#include "Platform/D3DX9/D3DX9Tex.h"

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/D3DX9/FileBytes.h"
#include "Platform/D3DX9/Images/ImageFile.h"
#include "Platform/Direct3D9/Log.h"

#include <cstring>

namespace {

using d3dx::Image;

bool IsDefaultSize(UINT size) {
    return size == 0 || size == D3DX_DEFAULT || size == D3DX_DEFAULT_NONPOW2 || size == D3DX_FROM_FILE;
}

bool FormatHasAlpha(uint32_t format) {
    switch (format) {
    case d3dx::kFormatR8G8B8:
    case d3dx::kFormatX8R8G8B8:
    case d3dx::kFormatX8B8G8R8:
    case d3dx::kFormatR5G6B5:
    case d3dx::kFormatX1R5G5B5:
    case d3dx::kFormatX4R4G4B4:
    case d3dx::kFormatL8:
    case d3dx::kFormatG16R16:
        return false;
    default:
        return true;
    }
}

void FillInfo(const Image& image, D3DXIMAGE_INFO* info) {
    if (!info)
        return;
    info->Width = image.width;
    info->Height = image.height;
    info->Depth = 1;
    info->MipLevels = image.mipLevels;
    info->Format = D3DFORMAT(image.format);
    info->ResourceType = image.cubeMap ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
    info->ImageFileFormat = D3DXIMAGE_FILEFORMAT(image.fileKind);
}

// Point-sampled scaling of an A8R8G8B8 image's first level.
void Scale(Image& image, UINT width, UINT height) {
    std::vector<uint8_t> texels(size_t(width) * height * 4);
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x) {
            const size_t sx = size_t(x) * image.width / width, sy = size_t(y) * image.height / height;
            std::memcpy(texels.data() + (size_t(y) * width + x) * 4, image.texels.data() + (sy * image.width + sx) * 4,
                        4);
        }
    image.width = width;
    image.height = height;
    image.mipLevels = 1;
    image.texels = std::move(texels);
    image.levels = {{width, height, 0, image.texels.size()}};
}

// Copies one level's tightly packed rows into a locked rectangle.
void CopyRows(const Image& image, const d3dx::ImageLevel& level, const D3DLOCKED_RECT& locked) {
    const size_t pitch = d3dx::LevelPitch(image.format, level.width);
    const size_t rows = level.size / pitch;
    for (size_t row = 0; row < rows; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * size_t(locked.Pitch),
                    image.texels.data() + level.offset + row * pitch, pitch);
}

// Brings a decoded image to the size, levels and format asked for.
HRESULT Prepare(Image& image, UINT width, UINT height, UINT mipLevels, D3DFORMAT format, D3DCOLOR colorKey,
                D3DFORMAT& chosen) {
    const bool compressed = d3dx::IsBlockCompressed(image.format);
    const bool keepFile = format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE;
    if (compressed && (keepFile || uint32_t(format) == image.format)) {
        chosen = D3DFORMAT(image.format);
    } else if (!compressed && (keepFile || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)) {
        chosen = keepFile ? (FormatHasAlpha(image.format) || colorKey ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8) : format;
        d3dx::ConvertToArgb(image);
    } else {
        D3D9::LogError("D3DX: cannot make format %u from an image of format %u", uint32_t(format), image.format);
        return D3DERR_INVALIDCALL;
    }
    const UINT targetWidth = IsDefaultSize(width) ? image.width : width;
    const UINT targetHeight = IsDefaultSize(height) ? image.height : height;
    if (targetWidth != image.width || targetHeight != image.height) {
        if (compressed || image.cubeMap || targetWidth > d3dx::kMaxImageSide || targetHeight > d3dx::kMaxImageSide) {
            D3D9::LogError("D3DX: cannot scale this image to %ux%u", targetWidth, targetHeight);
            return D3DERR_INVALIDCALL;
        }
        Scale(image, targetWidth, targetHeight);
    }
    d3dx::ApplyColourKey(image, colorKey);
    if (mipLevels != D3DX_FROM_FILE)
        d3dx::SetMipLevels(image, mipLevels == 0 || mipLevels == D3DX_DEFAULT
                                      ? d3dx::FullMipCount(image.width, image.height)
                                      : mipLevels);
    return D3D_OK;
}

HRESULT Decode(const void* data, UINT bytes, Image& image) {
    std::string error;
    if (!data || !d3dx::ReadImage(static_cast<const uint8_t*>(data), bytes, image, error)) {
        D3D9::LogError("D3DX: %s", error.empty() ? "no image data" : error.c_str());
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

} // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT bytes, D3DXIMAGE_INFO* info) {
    Image image;
    std::string error;
    if (!data || !info || !d3dx::ReadImageInfo(static_cast<const uint8_t*>(data), bytes, image, error)) {
        if (!error.empty())
            D3D9::LogError("D3DX: %s", error.c_str());
        return D3DERR_INVALIDCALL;
    }
    FillInfo(image, info);
    return D3D_OK;
}

HRESULT D3DXGetImageInfoFromFileW(LPCWSTR file, D3DXIMAGE_INFO* info) {
    std::vector<uint8_t> bytes;
    if (!d3dx::ReadWholeFile(file, bytes))
        return D3DERR_INVALIDCALL;
    return D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), info);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT bytes, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey,
                                            D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture) {
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Image image;
    HRESULT result = Decode(data, bytes, image);
    if (FAILED(result))
        return result;
    if (image.cubeMap) {
        D3D9::LogError("D3DX: a cube map is not a plain texture");
        return D3DERR_INVALIDCALL;
    }
    FillInfo(image, sourceInfo);
    D3DFORMAT chosen = D3DFMT_UNKNOWN;
    if (FAILED(result = Prepare(image, width, height, mipLevels, format, colorKey, chosen)))
        return result;
    IDirect3DTexture9* created = nullptr;
    result = device->CreateTexture(image.width, image.height, image.mipLevels, usage, chosen, pool, &created, nullptr);
    if (FAILED(result))
        return result;
    for (UINT level = 0; level < image.mipLevels; ++level) {
        D3DLOCKED_RECT locked;
        if (FAILED(result = created->LockRect(level, &locked, nullptr, 0))) {
            created->Release();
            return result;
        }
        CopyRows(image, image.Level(0, level), locked);
        created->UnlockRect(level);
    }
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileExW(IDirect3DDevice9* device, LPCWSTR file, UINT width, UINT height, UINT mipLevels,
                                     DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                     D3DCOLOR colorKey, D3DXIMAGE_INFO* sourceInfo, PALETTEENTRY* palette,
                                     IDirect3DTexture9** texture) {
    std::vector<uint8_t> bytes;
    if (!d3dx::ReadWholeFile(file, bytes))
        return D3DERR_INVALIDCALL;
    return D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), UINT(bytes.size()), width, height, mipLevels,
                                               usage, format, pool, filter, mipFilter, colorKey, sourceInfo, palette,
                                               texture);
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, const void* data, UINT bytes,
                                          IDirect3DTexture9** texture) {
    return D3DXCreateTextureFromFileInMemoryEx(device, data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                               nullptr, texture);
}

HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* device, LPCWSTR file, IDirect3DTexture9** texture) {
    std::vector<uint8_t> bytes;
    if (!d3dx::ReadWholeFile(file, bytes))
        return D3DERR_INVALIDCALL;
    return D3DXCreateTextureFromFileInMemory(device, bytes.data(), UINT(bytes.size()), texture);
}

HRESULT D3DXCreateCubeTextureFromFileW(IDirect3DDevice9* device, LPCWSTR file, IDirect3DCubeTexture9** texture) {
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    std::vector<uint8_t> bytes;
    if (!d3dx::ReadWholeFile(file, bytes))
        return D3DERR_INVALIDCALL;
    Image image;
    HRESULT result = Decode(bytes.data(), UINT(bytes.size()), image);
    if (FAILED(result))
        return result;
    if (!image.cubeMap) {
        D3D9::LogError("D3DX: not a cube map");
        return D3DERR_INVALIDCALL;
    }
    D3DFORMAT chosen = D3DFMT_UNKNOWN;
    if (FAILED(result = Prepare(image, 0, 0, D3DX_FROM_FILE, D3DFMT_UNKNOWN, 0, chosen)))
        return result;
    IDirect3DCubeTexture9* created = nullptr;
    result = device->CreateCubeTexture(image.width, image.mipLevels, 0, chosen, D3DPOOL_MANAGED, &created, nullptr);
    if (FAILED(result))
        return result;
    for (UINT face = 0; face < 6; ++face)
        for (UINT level = 0; level < image.mipLevels; ++level) {
            D3DLOCKED_RECT locked;
            if (FAILED(result = created->LockRect(D3DCUBEMAP_FACES(face), level, &locked, nullptr, 0))) {
                created->Release();
                return result;
            }
            CopyRows(image, image.Level(face, level), locked);
            created->UnlockRect(D3DCUBEMAP_FACES(face), level);
        }
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    width = IsDefaultSize(width) ? 256 : width;
    height = IsDefaultSize(height) ? 256 : height;
    if (mipLevels == D3DX_DEFAULT)
        mipLevels = 0;
    if (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE)
        format = D3DFMT_A8R8G8B8;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}
