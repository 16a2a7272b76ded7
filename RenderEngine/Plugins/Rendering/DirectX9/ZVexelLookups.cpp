#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include <algorithm>
#include <cmath>

// Texel (x, y) = 255 * min(1, (x / (n - 1) * k)^p) with k = 1 / sqrt(y / (n - 1)); the row y = 0 stays 0.
IDirect3DTexture9* ZVexel::BuildSpecularMap(UINT size, float exponent) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(Device->CreateTexture(size, size, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) {
        texture->Release();
        return nullptr;
    }
    const float last = float(size - 1);
    for (UINT y = 0; y < size; ++y) {
        auto* row = static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
        const float v = float(y) / last;
        const float k = v >= 0.001f ? 1.0f / std::sqrt(v) : 0.0f;
        for (UINT x = 0; x < size; ++x)
            row[x] = uint8_t(255.0f * std::min(1.0f, std::pow(float(x) / last * k, exponent)));
    }
    texture->UnlockRect(0);
    return texture;
}

// Each texel holds the normalised direction through its centre, as colour ((x + 1) / 2, (y + 1) / 2, (z + 1) / 2).
// The cube lies in the managed pool, whose faces can be locked and filled; a cube of the default pool cannot be.
IDirect3DCubeTexture9* ZVexel::BuildNormalizationCubeMap(UINT size) {
    IDirect3DCubeTexture9* cube = nullptr;
    if (FAILED(Device->CreateCubeTexture(size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr)))
        return nullptr;
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        if (FAILED(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0))) {
            cube->Release();
            return nullptr;
        }
        for (UINT j = 0; j < size; ++j) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + size_t(j) * locked.Pitch);
            for (UINT i = 0; i < size; ++i) {
                const float s = (float(i) + 0.5f) / float(size) * 2.0f - 1.0f;
                const float t = (float(j) + 0.5f) / float(size) * 2.0f - 1.0f;
                float d[3];
                switch (face) {
                case 0:
                    d[0] = 1;
                    d[1] = -t;
                    d[2] = -s;
                    break;
                case 1:
                    d[0] = -1;
                    d[1] = -t;
                    d[2] = s;
                    break;
                case 2:
                    d[0] = s;
                    d[1] = 1;
                    d[2] = t;
                    break;
                case 3:
                    d[0] = s;
                    d[1] = -1;
                    d[2] = -t;
                    break;
                case 4:
                    d[0] = s;
                    d[1] = -t;
                    d[2] = 1;
                    break;
                default:
                    d[0] = -s;
                    d[1] = -t;
                    d[2] = -1;
                    break;
                }
                const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                uint32_t texel = 0xFF000000u;
                for (int c = 0; c < 3; ++c)
                    texel |= uint32_t((d[c] / length + 1.0f) * 0.5f * 255.0f) << (16 - 8 * c);
                row[i] = texel;
            }
        }
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    return cube;
}

IDirect3DTexture9* ZVexel::BuildWhiteTexture() {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(Device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)))
        return nullptr;
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
        for (int y = 0; y < 2; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
            row[0] = row[1] = 0xFFFFFFFF;
        }
        texture->UnlockRect(0);
    }
    return texture;
}
