// Surfaces saved as BMP files and in-memory DIBs.
#include "Platform/D3DX9/D3DX9Tex.h"

#include "Platform/D3DX9/FileBytes.h"
#include "Platform/D3DX9/Images/ImageFile.h"
#include "Platform/Direct3D9/Log.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kBmpFileHeaderBytes = 14;

HRESULT EncodeSurface(IDirect3DSurface9* surface, const RECT* sourceRect, std::vector<uint8_t>& bmp) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc;
    if (FAILED(surface->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) {
        D3D9::LogError("D3DX: cannot save a surface of format %u", uint32_t(desc.Format));
        return D3DERR_INVALIDCALL;
    }
    RECT area{0, 0, LONG(desc.Width), LONG(desc.Height)};
    if (sourceRect) {
        if (sourceRect->left < 0 || sourceRect->top < 0 || sourceRect->right > area.right ||
            sourceRect->bottom > area.bottom || sourceRect->left >= sourceRect->right ||
            sourceRect->top >= sourceRect->bottom)
            return D3DERR_INVALIDCALL;
        area = *sourceRect;
    }
    // A render target is read through a system-memory copy.
    IDirect3DSurface9* readable = surface;
    readable->AddRef();
    if (desc.Usage & D3DUSAGE_RENDERTARGET) {
        IDirect3DDevice9* device = nullptr;
        IDirect3DSurface9* copy = nullptr;
        HRESULT result = surface->GetDevice(&device);
        if (SUCCEEDED(result)) {
            result = device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                         nullptr);
            if (SUCCEEDED(result))
                result = device->GetRenderTargetData(surface, copy);
            device->Release();
        }
        readable->Release();
        if (FAILED(result)) {
            if (copy)
                copy->Release();
            return result;
        }
        readable = copy;
    }
    D3DLOCKED_RECT locked;
    HRESULT result = readable->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    if (SUCCEEDED(result)) {
        const auto* first = static_cast<const uint8_t*>(locked.pBits) + size_t(area.top) * locked.Pitch + area.left * 4;
        bmp = d3dx::EncodeBmp(first, UINT(area.right - area.left), UINT(area.bottom - area.top), size_t(locked.Pitch));
        readable->UnlockRect();
    }
    readable->Release();
    return result;
}

HRESULT Encode(D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface, const RECT* sourceRect,
               std::vector<uint8_t>& bytes) {
    if (format != D3DXIFF_BMP && format != D3DXIFF_DIB) {
        D3D9::LogError("D3DX: only BMP and DIB files are written");
        return D3DERR_INVALIDCALL;
    }
    HRESULT result = EncodeSurface(surface, sourceRect, bytes);
    if (SUCCEEDED(result) && format == D3DXIFF_DIB)
        bytes.erase(bytes.begin(), bytes.begin() + kBmpFileHeaderBytes);
    return result;
}

} // namespace

HRESULT D3DXSaveSurfaceToFileW(LPCWSTR file, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* sourceRect) {
    std::vector<uint8_t> bytes;
    HRESULT result = Encode(format, surface, sourceRect, bytes);
    if (FAILED(result))
        return result;
    return d3dx::WriteWholeFile(file, bytes) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXSaveSurfaceToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                                      const PALETTEENTRY* palette, const RECT* sourceRect) {
    if (!buffer)
        return D3DERR_INVALIDCALL;
    std::vector<uint8_t> bytes;
    HRESULT result = Encode(format, surface, sourceRect, bytes);
    if (FAILED(result) || FAILED(result = D3DXCreateBuffer(DWORD(bytes.size()), buffer)))
        return result;
    std::memcpy((*buffer)->GetBufferPointer(), bytes.data(), bytes.size());
    return D3D_OK;
}

HRESULT D3DXSaveTextureToFileInMemory(ID3DXBuffer** buffer, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                                      const PALETTEENTRY* palette) {
    IDirect3DTexture9* plain = nullptr;
    if (!texture || FAILED(texture->QueryInterface(IID_IDirect3DTexture9, reinterpret_cast<void**>(&plain))))
        return D3DERR_INVALIDCALL;
    IDirect3DSurface9* level = nullptr;
    HRESULT result = plain->GetSurfaceLevel(0, &level);
    plain->Release();
    if (FAILED(result))
        return result;
    result = D3DXSaveSurfaceToFileInMemory(buffer, format, level, palette, nullptr);
    level->Release();
    return result;
}
