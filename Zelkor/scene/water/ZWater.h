// A rectangular water body: a flat grid over its rectangle whose vertices know how deep the ground lies below,
// drawn with the "water" effect (a bump map scrolled two ways, the sun, the reflection and refraction targets,
// blending by depth and transparency). It is a world entity built on the general entity, and stays inside the
// map.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"

#include <cstdint>
#include <string>

class IDirect3DBaseTexture9;
class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;
class ID3DXEffect;
class ZShader;
class ZTexture;

// One grid vertex: position, bump coordinates, and the depth value (-0.95 at the shore to 0 in deep water).
struct ZWaterVertex {
    float x, y, z;
    float u, v;
    float Depth;
};
static_assert(sizeof(ZWaterVertex) == 24);

class ZWater : public ZGeneralEntity {
public:
    static constexpr int32_t CellSize = 10;
    static constexpr uint32_t WaterFVF = 0xC0202;
    static constexpr int32_t Failure = int32_t(0x80004005);
    static constexpr uint32_t WideIndexThreshold = 0x10000;

    ZWater();
    // Destroy.
    ~ZWater() override;
    ZWater(const ZWater&) = delete;

    // Builds the grid and its effect (the tessellation values are kept for level files, the grid has cells of
    // CellSize units); 0, or a failure code (no bump texture, no shader, a buffer refused).
    [[nodiscard]] int32_t Create(const ZVector3& position, const ZVector3& orientation, float width, float depth,
                                 int32_t tesX, int32_t tesZ, const char16_t* bumpMap, float tiling,
                                 float specularExponent, float transparency, const ZColorRGB& colour);
    void Destroy();
    // Runs the water's clock, which scrolls the bump map.
    int32_t Update(float dt, ZMatrix4* parent) override;
    // 0, or the failure code without a shader; nothing in the shadow and the water passes.
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    // The rectangle in the water colour on the minimap.
    int32_t RenderForMinimap(ZRenderDevice* device, ZMatrix4* parent) override;
    // A destroyed message only puts the health back to 100: water cannot be destroyed.
    bool HandleMessage(ZMessagePacket* packet) override;
    void SetPosition(const ZVector3& position) override;
    void SetOrientation(const ZVector3& direction) override;
    void SetPO(const ZVector3& position, const ZVector3& orientation) override;
    ZBoundVolume* GetBoundingVolume() const override { return const_cast<ZBoundAABB*>(&Box); }
    // The rectangle's sides: the footprint the water marks on the movement grid.
    float GetWidth() const override { return Width; }
    float GetLength() const override { return Depth; }

    // True when a bump texture of that name is set.
    bool SetBumpMap(const char16_t* name);
    void SetSpecExponent(float exponent);
    void SetTransparency(float transparency);
    void SetColor(const ZColorRGB& colour);
    void ReloadShader();

    // The values Create was given, as level files keep them.
    float GetWaterWidth() const { return Width; }
    float GetWaterLength() const { return Depth; }
    int32_t GetTesX() const { return TesX; }
    int32_t GetTesZ() const { return TesZ; }
    float GetTile() const { return Tiling; }
    float GetSpecExponent() const { return SpecularExponent; }
    float GetTransparency() const { return Transparency; }
    const ZColorRGB& GetColor() const { return Colour; }
    const std::u16string& GetBumpMapName() const { return BumpName; }
    int32_t GetCellsX() const { return CellsX; }
    int32_t GetCellsZ() const { return CellsZ; }
    uint32_t GetVertexCount() const { return VertexCount; }
    uint32_t GetTriangleCount() const { return TriangleCount; }
    uint32_t GetIndexCount() const { return 3 * TriangleCount; }
    int32_t GetTechnique() const { return Technique; }
    // The grid's vertices as written into the vertex buffer.
    void BuildVertices(ZWaterVertex* out) const;
    // A grid of more vertices than 16-bit indices address (a side near the largest a level holds) takes 32-bit ones.
    bool UsesWideIndices() const { return VertexCount > WideIndexThreshold; }
    // The grid's triangles as written into the index buffer, six indices a cell (uint16_t or uint32_t).
    template <class IndexType> void BuildIndices(IndexType* out) const;

private:
    // Releases what Create made and clears every tile of the movement grid that names the water; the code, for Create
    // to return.
    int32_t Failed(int32_t code);
    // Places the water and moves it back inside the map when its box reaches past an edge.
    void CorrectPosition(const ZVector3& position, const ZVector3& orientation);
    void RecomputeBox();
    void SetColourValue();
    void SetEffectTexture(const char* name, IDirect3DBaseTexture9* texture);
    void SetEffectValue(const char* name, const void* data, uint32_t bytes);
    // The shader's effect; null without one.
    ID3DXEffect* Effect() const;
    // The effect's values of this frame: transforms, the sun and the eye in the water's space, the bump scroll.
    void SetFrameValues(const ZMatrix4& world);

    float Width = 0.0f;
    float Depth = 0.0f;
    int32_t CellsX = 0;
    int32_t CellsZ = 0;
    int32_t TesX = 0;
    int32_t TesZ = 0;
    float Tiling = 1.0f;
    float SpecularExponent = 1.0f;
    float Transparency = 1.0f;
    ZColorRGB Colour{1.0f, 1.0f, 1.0f};
    std::u16string BumpName;
    ZTexture* Bump = nullptr;
    ZShader* Shader = nullptr;
    int32_t Technique = 0;
    bool Reflections = false;
    IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    IDirect3DIndexBuffer9* IndexBuffer = nullptr;
    uint32_t VertexCount = 0;
    uint32_t TriangleCount = 0;
    float BumpAngle = 0.0f;
    float Clock = 0.0f;
    float RenderClock = 0.0f;
    float LastStep = 0.0f;
    ZBoundAABB Box;
};
