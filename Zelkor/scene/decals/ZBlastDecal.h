// A live scorch mark: a grid over the terrain's samples around the point of a blast, one vertex per tile corner,
// whose texture is stretched over a radius that grows towards its final radius and fades as it grows (or over a
// life time when it does not grow). Drawn with the device's fixed-function stages; the decal's material carries
// its opacity.
#pragma once

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/scene/decals/ZDecalMeshBands.h"

#include <cstdint>
#include <vector>

class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;
class ZRenderDevice;
class ZTerrain;
class ZTexture;

class ZBlastDecal {
public:
    // Grids of more vertices than this are not built.
    static constexpr uint32_t MaxVertices = 1u << 20;

    ZBlastDecal() = default;
    ~ZBlastDecal();
    ZBlastDecal(const ZBlastDecal&) = delete;
    ZBlastDecal& operator=(const ZBlastDecal&) = delete;

    // Builds the grid over the tiles the circle touches, on the terrain's samples (none: height 0), and its buffers
    // on the Direct3D device. False, and nothing built, for a centre or radius that is not a usable number or a
    // grid beyond MaxVertices.
    [[nodiscard]] bool Create(const ZVector2& centre, float radius, ZTexture* first, ZTexture* second,
                              const ZTerrain* terrain);
    // Grows and ages the decal by dt seconds; false once it has finished.
    bool Update(float dt);
    // Draws the decal with the states its manager set; nothing while its radius is below 0.1.
    void Render(ZRenderDevice* device) const;
    // Gives the device buffers back.
    void Release();

    void SetSpeed(float speed, float second) {
        Speed = speed;
        SecondSpeed = second;
    }
    void SetRadius(float radius, float second) {
        FinalRadius = radius;
        SecondFinalRadius = second;
    }
    void SetStartRadius(float radius) { StartRadius = radius; }
    void SetCurrentRadius(float radius) { Radius = radius; }
    void SetBlend(int32_t blend) { Blend = blend != 0; }
    void SetLifeTime(float time) { LifeTime = time; }

    // 1 - elapsed / life time for a decal that does not grow, else 1 - (r - start) / (final - start), within 0..1.
    float GetOpacity() const;
    float GetRadius() const { return Radius; }
    int32_t GetMinX() const { return MinX; }
    int32_t GetMinZ() const { return MinZ; }
    int32_t GetMaxX() const { return MaxX; }
    int32_t GetMaxZ() const { return MaxZ; }
    uint32_t GetVertexCount() const { return VertexCount; }
    uint32_t GetTriangleCount() const { return TriangleCount; }
    // The grid's vertices: x, height, z and the texture coordinates (x - centre x, z - centre z).
    struct Vertex {
        float X, Y, Z, U, V;
    };
    const std::vector<Vertex>& GetVertices() const { return Vertices; }
    bool HasBuffers() const { return VertexBuffer && IndexBuffer; }

private:
    // Takes a reference on the texture and drops the one the slot held: a decal outlives the blast kind and the
    // texture manager's entries it was made from.
    static void Hold(ZTexture*& slot, ZTexture* texture);

    int32_t MinX = 0, MinZ = 0, MaxX = 0, MaxZ = 0;
    uint32_t VertexCount = 0, TriangleCount = 0;
    uint32_t PerRow = 0, Rows = 0;
    IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    IDirect3DIndexBuffer9* IndexBuffer = nullptr;
    ZTexture* First = nullptr;  // reference held
    ZTexture* Second = nullptr; // reference held
    bool Blend = false;
    float Radius = 0.0f, SecondRadius = 0.0f, FinalRadius = 0.0f, SecondFinalRadius = 0.0f;
    float StartRadius = 0.0f, LifeTime = 0.0f, Elapsed = 0.0f;
    float Speed = 0.0f, SecondSpeed = 0.0f;
    std::vector<Vertex> Vertices;
    std::vector<ZDecalMeshBand> Bands;
};
