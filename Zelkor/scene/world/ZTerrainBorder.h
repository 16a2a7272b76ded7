// The coloured band that shades the edge of the playable rectangle in the game: fully coloured at the
// rectangle's outer grid lines and fading to transparent toward the inside, laid 0.05 units above the ground it is
// given (the level gives the terrain, and the water's surface where a water body covers it).
// Built once per level, drawn every frame with fixed-function state, released with the level's resources.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

#include <cstdint>
#include <functional>
#include <vector>

struct ZTerrainBorderVertex {
    float x, y, z;
    D3DCOLOR Colour;
};
static_assert(sizeof(ZTerrainBorderVertex) == 16);

class ZTerrainBorder {
public:
    static constexpr DWORD VertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    static constexpr int32_t Failure = int32_t(0x80004005);
    // The height the band lies on at a grid point; none: height 0.
    using Ground = std::function<float(int32_t x, int32_t z)>;

    ZTerrainBorder() = default;
    ~ZTerrainBorder() { Release(); }
    ZTerrainBorder(const ZTerrainBorder&) = delete;
    ZTerrainBorder& operator=(const ZTerrainBorder&) = delete;

    // Builds the band of `width` tiles (1 to 30) inside the rectangle (x0, z0)-(x1, z1) of tiles over the
    // ground's heights. 0; 0x80004005 for a missing device, a width or a rectangle out of range (a side above 515 or
    // below 2 x (width + 1)); or the device's failure code, with nothing kept.
    [[nodiscard]] int32_t Build(IDirect3DDevice9* device, const Ground& ground, D3DCOLOR colour, int32_t width,
                                int32_t x0, int32_t z0, int32_t x1, int32_t z1);
    // The band's vertices (grid points row by row, z outer) and triangle indices for arguments that Build
    // accepts; false, with nothing made, for the others.
    static bool MakeGeometry(const Ground& ground, D3DCOLOR colour, int32_t width, int32_t x0, int32_t z0, int32_t x1,
                             int32_t z1, std::vector<ZTerrainBorderVertex>& vertices, std::vector<uint16_t>& indices);
    // Draws the band alpha-blended without lighting, fog or depth writes; nothing when it is not built.
    void Render();
    // Releases the buffers and the declaration.
    void Release();

    bool IsBuilt() const { return VertexBuffer != nullptr; }
    uint32_t GetVertexCount() const { return VertexCount; }
    uint32_t GetTriangleCount() const { return TriangleCount; }
    uint32_t GetIndexCount() const { return IndexCount; }
    IDirect3DVertexBuffer9* GetVertexBuffer() const { return VertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBuffer() const { return IndexBuffer; }

private:
    IDirect3DDevice9* Device = nullptr;
    IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    IDirect3DIndexBuffer9* IndexBuffer = nullptr;
    IDirect3DVertexDeclaration9* Declaration = nullptr;
    D3DCOLOR Colour = 0;
    uint32_t VertexCount = 0;
    uint32_t TriangleCount = 0;
    uint32_t IndexCount = 0;
    int32_t BandSize = 0;
};
