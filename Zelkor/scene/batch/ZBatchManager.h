// The Direct3D buffers into which the engine gathers many small draws so that each goes out as one indexed draw:
// the units' screen-space info bars, the particle systems' sprites and the decals, and the static scenery merged at
// level load into static mesh batches (vertices placed in the world) and foliage batches (model-space vertices
// with their placement, which the foliage shader applies). It talks to the Direct3D device directly, with vertex
// declarations and state blocks of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class IDirect3DDevice9;
class IDirect3DIndexBuffer9;
class IDirect3DStateBlock9;
class IDirect3DVertexBuffer9;
class IDirect3DVertexDeclaration9;
class ZEntity;
class ZMaterial;
class ZShader;
class ZTexture;

class ZBatchManager {
public:
    enum FixedBatch : int32_t { InfoBars = 0, Sprites = 1, Decals = 2, FixedBatchCount = 3 };
    enum Declaration : int32_t {
        ScreenQuadDeclaration,
        StaticMeshDeclaration,
        FoliageDeclaration,
        SpriteDeclaration,
        DecalDeclaration,
        DeclarationCount
    };
    static constexpr uint32_t InfoBarVertices = 4000;
    static constexpr uint32_t InfoBarIndices = 6000;
    static constexpr uint32_t InfoBarStride = 28;
    static constexpr uint32_t SpriteVertices = 32768;
    static constexpr uint32_t SpriteStride = 24;
    static constexpr uint32_t DecalVertices = 262144;
    static constexpr uint32_t DecalIndices = 524288;
    static constexpr uint32_t DecalStride = 36;
    // The shared index buffer of quads: quad q is the triangles (4q+3, 4q+2, 4q+1) and (4q+2, 4q, 4q+1).
    static constexpr uint32_t QuadCount = 4096;
    static constexpr uint32_t QuadIndices = QuadCount * 6;
    static constexpr uint32_t InfoBarFormat = 0x144;
    static constexpr uint32_t SpriteFormat = 0x142;
    // Position, normal and one three-float texture coordinate: u, v and the decal's opacity.
    static constexpr uint32_t DecalFormat = 0x10112;
    // The decal shader's technique for the decal batch.
    static constexpr uint32_t DecalTechnique = 13;
    // Static mesh and foliage batches of each kind.
    static constexpr int32_t MaxSceneryBatches = 500;
    static constexpr uint32_t StaticStride = 32;
    static constexpr uint32_t FoliageStride = 40;
    // The most vertices a scenery batch holds: its 16-bit indices reach every one without wrapping.
    static constexpr uint32_t MaxBatchVertices = 0x10000;

    // One batch: its buffers, where the next vertex and index go while they are locked, and what it holds.
    struct BatchStruct {
        IDirect3DVertexBuffer9* VertexBuffer = nullptr;
        IDirect3DIndexBuffer9* IndexBuffer = nullptr;
        IDirect3DStateBlock9* StateBlock = nullptr;
        uint8_t* VertexWrite = nullptr;
        uint16_t* IndexWrite = nullptr;
        uint32_t VertexCount = 0;
        uint32_t TriangleCount = 0;
        uint32_t IndexCount = 0;
        uint32_t VertexCapacity = 0;
        uint32_t IndexCapacity = 0;
        uint32_t VertexBufferSize = 0;
        uint32_t Stride = 0;
        ZTexture* Texture0 = nullptr;
        // Of scenery batches: the material's bump (slot 7) and specular (slot 1) textures and its shader, which
        // the material keeps alive; the entities merged in; whether one of them is in view this frame.
        ZTexture* Texture1 = nullptr;
        ZTexture* Texture2 = nullptr;
        ZShader* Shader = nullptr;
        std::vector<ZEntity*> Entities;
        bool Visible = false;
    };

    // A quad of the info-bar batch: the screen rectangle in pixels (its right and bottom edges outside), its
    // colour (0xAARRGGBB) and its rectangle in texture coordinates.
    struct InfoQuad {
        float Left, Top, Right, Bottom;
        uint32_t Colour;
        float U0, V0, U1, V1;
    };

    // A range of the sprite batch: its first vertex, its triangles, a texture or none, and its blending (0 alpha
    // blending, 1 additive).
    struct SpriteGroup {
        uint32_t FirstVertex;
        uint32_t TriangleCount;
        ZTexture* Texture;
        uint32_t BlendMode;
    };

    // A range of the decal batch drawn with one texture: its indices count from its base vertex and reach its
    // vertex count; its first index in the index buffer.
    struct DecalGroup {
        uint32_t BaseVertex;
        uint32_t TriangleCount;
        uint32_t VertexCount;
        uint32_t FirstIndex;
        ZTexture* Texture;
    };

    // Empty; works on that device once Init has run.
    explicit ZBatchManager(IDirect3DDevice9* device);
    ~ZBatchManager();
    ZBatchManager(const ZBatchManager&) = delete;
    ZBatchManager& operator=(const ZBatchManager&) = delete;

    // Makes the fixed batches, their state blocks, the vertex declarations and the shared quad indices.
    void Init();
    // Frees every Direct3D object and the info-bar texture; the batches are empty again.
    void ReleaseBuffers();
    // Locks a fixed batch for writing from its start with discard: `bytes` of its vertices and `indexBytes` of its
    // index buffer when it has one (0 for all of either); its counts start again at 0. The writer unlocks both.
    // Only the locked bytes reach the device, so a writer that knows its size locks no more.
    void BeginBatch(int32_t batch, uint32_t bytes, uint32_t indexBytes = 0);
    // Unlocks the buffers of a fixed batch that BeginBatch locked.
    void EndBatch(int32_t batch);
    // Appends a quad to the locked info-bar batch: false, nothing written, when it is not locked or the quad would
    // pass its 4000 vertices or 6000 indices.
    bool AddInfoQuad(const InfoQuad& quad);
    // Draws the info-bar batch's quads; nothing when it holds none.
    void RenderInfoBars();
    // Draws ranges of the sprite batch: every alpha-blended group first, then every additive one.
    void RenderSpriteGroups(int32_t groupCount, const SpriteGroup* groups);
    // Draws ranges of the decal batch through the decal shader's batch technique, each group that holds vertices
    // once per pass; nothing without a compiled shader or the batch's buffers. Returns the groups drawn.
    uint32_t RenderDecalGroups(ZShader* shader, int32_t groupCount, const DecalGroup* groups);

    BatchStruct& GetBatch(int32_t batch) { return Fixed[std::size_t(batch)]; }

    // Opens the next free scenery batch of a kind with buffers for that many vertices and indices, locked for
    // AddEntity, and the material's textures and shader: its index, or -1 when 500 batches of the kind are in use,
    // the capacity passes what 16-bit indices reach, or the buffers can't be made.
    [[nodiscard]] int32_t AddBatch(ZMaterial* material, uint32_t vertexCapacity, bool foliage, uint32_t indexCapacity);
    // Appends the mesh of the entity's first damage state to the open batch (listing the entity with remember):
    // false, nothing written, when the entity has no mesh or it would pass the batch's capacity.
    [[nodiscard]] bool AddEntity(ZEntity* entity, bool remember);
    // Unlocks the open batch's buffers and counts it among the batches in use.
    void CloseBatch();
    // Takes a batched entity out of its batch, which is built again from the entities that remain; a batch left
    // empty keeps its place and is drawn no more.
    void RemoveEntity(ZEntity* entity);
    // Marks the batch that holds the entity as in view this frame.
    void MarkVisible(const ZEntity& entity);
    // Draw the batches marked this frame (the foliage ones, or the static ones whose diffuse texture is
    // transparent exactly when asked for) and clear their marks.
    void RenderFoliageBatches();
    void RenderStaticBatches(bool transparent);
    // The in-view marks of every scenery batch in use (the static ones, then the foliage ones), and putting them
    // back: a pass drawn inside another, as the water's reflection is, draws and clears marks the outer pass set.
    [[nodiscard]] std::vector<bool> VisibleMarks() const;
    void RestoreVisibleMarks(const std::vector<bool>& marks);

    int32_t StaticBatchCount() const { return StaticCount; }
    int32_t FoliageBatchCount() const { return FoliageCount; }
    const BatchStruct& GetSceneryBatch(bool foliage, int32_t index) const {
        return (foliage ? FoliageBatches : StaticBatches)[std::size_t(index)];
    }

private:
    using SceneryBatches = std::array<BatchStruct, MaxSceneryBatches>;

    void CreateDeclarations();
    void CreateQuadIndices();
    void RecordInfoBarStates();
    void RecordSpriteStates();
    // Makes and locks a scenery batch's buffers for its capacities; false, with none kept, on failure.
    bool MakeSceneryBuffers(BatchStruct& batch, bool foliage);
    BatchStruct* BatchOf(const ZEntity& entity);
    // One indexed draw of the batch per pass of its shader's current technique, in that vertex format.
    void DrawSceneryBatch(BatchStruct& batch, uint32_t format);

    IDirect3DDevice9* Device = nullptr;
    std::array<BatchStruct, FixedBatchCount> Fixed{};
    std::array<IDirect3DVertexDeclaration9*, DeclarationCount> Declarations{};
    IDirect3DIndexBuffer9* QuadIndexBuffer = nullptr;
    SceneryBatches StaticBatches;
    SceneryBatches FoliageBatches;
    int32_t StaticCount = 0;
    int32_t FoliageCount = 0;
    // The kind of the batch being filled, and its index (-1 when none is open).
    bool FillingFoliage = false;
    int32_t OpenBatch = -1;
};
