// The engine's static triangle mesh (class 15): a scene node with its vertices and 16-bit triangle indices in
// memory, a material whose shader draws it, and the building operations through which the importers fill it.
#pragma once

#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/render/ZMeshGeometry.h"
#include "Zelkor/core/nodes/ZNode.h"
#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <memory>

class ID3DXMesh;
struct D3DXFRAME;
class ZMaterial;
class ZShader;
class ZTexture;

class ZMesh : public ZGeometryObject {
public:
    ZMesh();
    // Releases the material; the arrays and the bounding box go with the mesh.
    ~ZMesh() override;
    ZMesh(const ZMesh&) = delete;
    // Copies the geometry into arrays of its own, the foliage flag, the bounding box and the material (with a
    // reference of its own); the copy is uploaded by itself when it is drawn.
    ZMesh& operator=(const ZMesh& source);

    // Building: 0, or 0x80004005 with the mesh unchanged. The swizzle arguments are not applied.
    // Appends vertices at their positions and grows the bounding box by each.
    virtual int32_t AddVertices(const float* source, uint32_t count, uint32_t stride, ZVECTORSWIZZLE swizzle);
    virtual int32_t SetNormals(const float* source, uint32_t count, uint32_t stride, ZVECTORSWIZZLE swizzle, bool flip);
    virtual int32_t SetUV(const float* source, uint32_t first, uint32_t count, uint32_t set);
    virtual int32_t AddTriangles(const void* source, uint32_t count, ZIDXSIZE size, uint32_t stride, bool flip);
    // Smooth normals over the shared vertices; the two arguments change nothing.
    virtual int32_t CalculateNormals(int32_t, float);
    virtual int32_t Weld() { return 0; }
    virtual int32_t Stripify() { return 0; }
    // Takes over the caller's reference; the material held before gives its reference back.
    virtual int32_t SetMaterial(ZMaterial* material);
    virtual void TranslateAbsolute(float x, float y, float z);
    // Copies the geometry into a Direct3D mesh (normals negated, as the effects expect them), once; with a bump
    // texture the mesh gets a tangent frame. An animated mesh is never uploaded. Fails, leaving the mesh drawable
    // from memory, when an index names no vertex or the mesh can't be made.
    virtual int32_t Upload();
    // Draws the mesh with its material's shader; during the shadow pass through RenderShadow. 0x80004005
    // without a material, a compiled shader or valid indices.
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    virtual int32_t RenderShadow(ZRenderDevice* device, ZMatrix4* parent, bool alpha);
    // The fixed-function drawing of the minimap.
    int32_t RenderForMinimap(ZRenderDevice* device, ZMatrix4* parent) override;
    bool IsUploaded() const { return Uploaded; }
    ID3DXMesh* GetUploadedMesh() const { return UploadedMesh; }
    // The technique a mesh with this material draws with: shadow pass 6 (foliage) or 0; else 4 specular and
    // bump, 2 specular, 3 bump, 5 foliage, 1 otherwise.
    uint32_t TechniqueNumber(bool shadowPass) const;
    // Hands the effect the values that change once per frame, on the shader's first draw in the frame (also for
    // the scenery batches that draw meshes merged).
    static void SetFrameValues(ZShader* shader, bool shadowPass);

    // Animation: a plain mesh has none.
    virtual int32_t GetAnimIndex(const char16_t*) { return -1; }
    virtual int32_t TransAnimate(int32_t, float) { return 0; }
    virtual int32_t CloneAnimation(int32_t, ZMesh*) { return 0; }
    virtual D3DXFRAME* FindFrame(const char*, D3DXFRAME*) { return nullptr; }
    virtual void StartAnimation(bool) {}
    virtual void StopAnimation() {}
    virtual int32_t GetNumAnims() { return 0; }
    virtual void RemoveMesh(const char*, D3DXFRAME*) {}
    virtual void ShowMesh(const char*) {}
    virtual void HideMesh(const char*, D3DXFRAME*) {}

    void SetSingleUVSet(bool single) { Geometry.SetSingleUVSet(single); }
    void SetFoliage(bool foliage) { Foliage = foliage; }
    bool IsFoliage() const { return Foliage; }

    const float* GetVertexBuf() const { return Geometry.GetVertexBuf(); }
    uint32_t GetNumVertices() const { return Geometry.GetNumVertices(); }
    const uint16_t* GetIndexBuf() const { return Geometry.GetIndexBuf(); }
    uint32_t GetNumIndices() const { return Geometry.GetNumIndices(); }
    const ZMeshGeometry& GetGeometry() const { return Geometry; }
    int32_t GetPolygonCount() override { return int32_t(Geometry.GetNumTriangles()); }
    ZMaterial* GetMaterial() const { return Material; }
    // The material's diffuse texture (slot 0) and shader; null without material.
    ZTexture* GetDiffuseTexture() const;
    ZShader* GetShader() const;
    // The name of the material's diffuse texture; null without material or texture.
    const char16_t* GetTextureName() override;

    // The first triangle in index order that the ray (origin, direction) crosses, once it meets the bounding
    // box: its point and distance.
    bool IntersectRay(const ZVector3& origin, const ZVector3& direction, ZVector3& point, float& distance) const;

protected:
    ZMeshGeometry Geometry;
    bool Foliage = false;
    ZMaterial* Material = nullptr;

private:
    // The world matrix of a draw: the node's own, after the parent's when there is one.
    ZMatrix4 WorldMatrix(const ZMatrix4* parent) const;
    // Whether every index names a vertex, looked at once per change of the geometry.
    bool IndicesValid();
    // Every pass of the current technique over the geometry.
    void DrawPasses(ZRenderDevice* device, void* effect);
    void DrawGeometry(ZRenderDevice* device);
    // Fills the uploaded mesh's buffers from the geometry.
    bool FillUploadedMesh(ID3DXMesh* mesh) const;
    void ReleaseUploadedMesh();

    std::unique_ptr<ZBoundAABB> MeshVolume;
    bool Uploaded = false;
    ID3DXMesh* UploadedMesh = nullptr;
    // 0 not looked at since the last change, 1 valid, 2 an index names no vertex.
    int IndexState = 0;
};
