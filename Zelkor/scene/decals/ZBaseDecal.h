// The common base of the flat textured patches filed with the decal manager as terrain decals (terrain decals
// and roads): the patch's integer rectangle with its bounding circle, the "Decal" shader, the texture with its
// specular and normal companions, the device buffers that the derived kinds fill and draw, and the priority,
// which is the decal's index in the manager's terrain-decal list.
#pragma once

#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/decals/ZDecalMeshBands.h"
#include "Zelkor/scene/decals/ZDecalVertex.h"

#include <cstdint>
#include <vector>

class IDirect3DIndexBuffer9;
class IDirect3DVertexBuffer9;
class ZRenderDevice;
class ZShader;
class ZTexture;

class ZBaseDecal {
public:
    // Fetches the shader "Decal"; the specular exponent starts at 23.
    ZBaseDecal();
    // Drops the shader and the textures and releases the device buffers.
    virtual ~ZBaseDecal();
    ZBaseDecal(const ZBaseDecal&) = delete;
    ZBaseDecal& operator=(const ZBaseDecal&) = delete;

    virtual int32_t Render(ZRenderDevice* device) = 0;
    virtual int32_t RenderForMinimap(ZRenderDevice* device) = 0;
    virtual int32_t Update(float dt) = 0;

    const ZVector3& GetCenter() const { return Center; }
    float GetBoundingRadius() const { return Radius; }
    ZRect GetRect() const { return ZRect(X1, Z1, X2, Z2); }
    bool EditMode() const { return Editing; }
    void EditMode(bool editing) { Editing = editing; }
    void Lock(bool locked) { Locked = locked; }
    bool IsLocked() const { return Locked; }
    int32_t GetType() const { return Type; }
    float GetSpecularExponent() const { return SpecularExponent; }
    void SetSpecularExponent(float exponent) { SpecularExponent = exponent; }
    int32_t GetPriority() const { return Priority; }
    void SetPriority(int32_t priority) { Priority = priority; }
    ZTexture* GetTexture() const { return Texture; }
    ZTexture* GetSpecularTexture() const { return Specular; }
    ZTexture* GetNormalTexture() const { return Normal; }
    ZShader* GetShader() const { return Shader; }

    // Takes the texture and looks up its companions "<name>-norm.dds" and, with specular lighting on a driver
    // that can draw it, "<name>-spec.dds", <name> being the texture's name without its extension.
    void SetTexture(ZTexture* texture);
    // Moves this decal one place, or all the way, towards the end or the front of the manager's list.
    void MoveDecal(bool towardsEnd, bool allTheWay);

    uint32_t GetVertexCount() const { return VertexCount; }
    uint32_t GetTriangleCount() const { return TriangleCount; }
    // The mesh as last built: its vertices, its indices counted from each band's first vertex, and the bands.
    const std::vector<ZVERTEXDECAL>& GetMeshVertices() const { return MeshVertices; }
    const std::vector<uint16_t>& GetMeshIndices() const { return MeshIndices; }
    const std::vector<ZDecalMeshBand>& GetBands() const { return Bands; }
    bool HasBuffers() const { return VertexBuffer && IndexBuffer; }

protected:
    // Centre and radius from the integer rectangle.
    void SetBoundingBox();
    // Keeps the mesh (in bands of 16-bit indices) and puts it in device buffers of its own on the Direct3D device,
    // replacing the old ones; with no triangles, or without a device, no buffers are made. False when the device
    // refused a buffer (the decal then has none and draws nothing).
    bool SetMesh(std::vector<ZVERTEXDECAL> vertices, const std::vector<uint32_t>& indices);
    // Drops the mesh and its buffers.
    void ReleaseMesh();
    // Draws every band from the buffers with the vertex format of ZVERTEXDECAL, once for each pass of the
    // shader's technique, which must be set.
    void DrawMesh(ZRenderDevice* device) const;
    // Draws every band with the device's current states and programs.
    void DrawBands() const;

    ZVector3 Center;
    float Radius = 0.0f;
    ZShader* Shader = nullptr;
    ZTexture* Texture = nullptr;
    uint32_t VertexCount = 0;
    uint32_t TriangleCount = 0;
    bool Editing = false;
    bool Locked = false;
    int32_t X1 = 0, Z1 = 0, X2 = 0, Z2 = 0;
    float SpecularExponent = 23.0f;
    int32_t Type = 0;
    ZTexture* Specular = nullptr;
    ZTexture* Normal = nullptr;
    IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    IDirect3DIndexBuffer9* IndexBuffer = nullptr;
    int32_t Priority = 0;
    std::vector<ZVERTEXDECAL> MeshVertices;
    std::vector<uint16_t> MeshIndices;
    std::vector<ZDecalMeshBand> Bands;
};
