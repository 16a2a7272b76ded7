/*
 * Turns a cursor handle into a Direct3D hardware cursor. The cursor's pixels are copied with alpha
 * forced to either fully opaque or fully transparent, then written row by row into a scratch
 * A8R8G8B8 surface. That surface is handed to the device with the cursor's hotspot.
 */
#include "Components/Glimra/Framework/FrameworkUtilities.h"

#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/CursorFile.h"

#include <cstring>

std::vector<D3DCOLOR> FrameworkDeviceCursorPixels(const Win::CursorImage& image) {
    std::vector<D3DCOLOR> pixels;
    pixels.reserve(image.pixels.size());
    for (const uint32_t pixel : image.pixels)
        pixels.push_back((pixel >> 24) != 0 ? (pixel | 0xFF000000u) : 0u);
    return pixels;
}

HRESULT FrameworkSetDeviceCursor(IDirect3DDevice9* device, HCURSOR cursor) {
    Win::CursorImage image;
    // E_FAIL for a missing device, a cursor whose image cannot be read, or an empty image.
    if (!device || !Win::GetCursorImage(cursor, image) || image.width <= 0 || image.height <= 0)
        return E_FAIL;
    const std::vector<D3DCOLOR> pixels = FrameworkDeviceCursorPixels(image);
    IDirect3DSurface9* surface = nullptr;
    HRESULT hr = device->CreateOffscreenPlainSurface(static_cast<UINT>(image.width), static_cast<UINT>(image.height),
                                                     D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &surface, nullptr);
    if (FAILED(hr))
        return hr;
    D3DLOCKED_RECT locked{};
    hr = surface->LockRect(&locked, nullptr, 0);
    if (SUCCEEDED(hr)) {
        const size_t rowBytes = static_cast<size_t>(image.width) * sizeof(D3DCOLOR);
        // The copy goes row by row because the surface's Pitch can be wider than width × 4 bytes.
        for (int y = 0; y < image.height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        pixels.data() + static_cast<size_t>(y) * image.width, rowBytes);
        surface->UnlockRect();
        hr = device->SetCursorProperties(static_cast<UINT>(image.hotX), static_cast<UINT>(image.hotY), surface);
    }
    // Once created, the surface is released on both paths. The result is either the lock's failure
    // or SetCursorProperties' result.
    surface->Release();
    return hr;
}
