// Makes decals and keeps the timed ones: a fixed pool of 300 records filed in up to 128 lists, one per texture,
// oldest first. When the pool is full the oldest decal of the same texture (else the oldest of the first list
// that holds any) makes room. Timed decals fade out over the second half of their lifetime, or grow from radius
// 1 to 6 while fading, and are deleted when it ends; permanent ones (lifetime 0) stay. Each frame the decals in
// view are batched by texture and drawn with one call per texture list.
#pragma once

#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/decals/ZDecalBatcher.h"
#include "Zelkor/scene/decals/ZTerrainDecalSet.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ZBatchManager;
class ZCamera;
class ZRect;
class ZRenderDevice;
class ZShader;
class ZTerrain;
class ZTexture;

class ZDecalManager : public ZSingleton<ZDecalManager> {
public:
    static constexpr uint32_t MaxDecals = 300;
    static constexpr uint32_t MaxLists = 128;
    // Circular decals by centre must lie strictly inside this band of the map.
    static constexpr float MinCoordinate = 1.0f;
    static constexpr float MaxCoordinate = 510.0f;

    ZDecalManager();
    ~ZDecalManager();
    ZDecalManager(const ZDecalManager&) = delete;
    ZDecalManager& operator=(const ZDecalManager&) = delete;

    // The ground that new decals lie on; none gives height 0.
    void SetTerrain(const ZTerrain* terrain) { Terrain = terrain; }
    const ZTerrain* GetTerrain() const { return Terrain; }

    // A batched circular decal, filed for lifetimeMs milliseconds (0: permanent). False when the circle reaches
    // the map's border band, its scaled size has no index pattern, its radius or scale is negative or not a
    // number, or no list can take its texture.
    [[nodiscard]] bool AddDecal(float x, float z, float radius, ZTexture* texture, float angle, float scale,
                                bool technique, float opacity, uint32_t lifetimeMs, bool growAndFade);
    // A batched strip decal from a to b.
    [[nodiscard]] bool AddDecal(const ZVector2& a, const ZVector2& b, float halfWidth, ZTexture* texture,
                                uint32_t lifetimeMs, bool growAndFade, float heightOffset);
    // A batched four-corner decal.
    [[nodiscard]] bool AddDecal(const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, const ZVector2& p3,
                                ZTexture* texture, uint32_t lifetimeMs, bool growAndFade);
    // Files a batched decal; false for none, a single-draw one, or when no list can take its texture.
    [[nodiscard]] bool AddDecal(std::unique_ptr<ZDecal> decal, uint32_t lifetimeMs, bool growAndFade);

    // A caller-owned single-draw circular decal after the border checks of AddDecal (size unchecked); null when
    // refused.
    std::unique_ptr<ZDecal> CreateDecal(const ZDecalCircle& circle, ZTexture* texture) const;
    // The same without checks.
    std::unique_ptr<ZDecal> CreateDecalExt(const ZDecalCircle& circle, ZTexture* texture) const;
    std::unique_ptr<ZDecal> CreateDecalUV(const ZDecalCircle& circle, ZTexture* texture, const ZVector2& uvStart,
                                          const ZVector2& uvEnd) const;
    std::unique_ptr<ZDecal> CreateDecal(const ZVector2& a, const ZVector2& b, float halfWidth, ZTexture* texture) const;
    std::unique_ptr<ZDecal> CreateDecal(const ZVector2& p0, const ZVector2& p1, const ZVector2& p2, const ZVector2& p3,
                                        ZTexture* texture) const;

    // Advances the clock by dt seconds, fades the timed decals and deletes the expired ones.
    void Update(float dt);
    // Ends every timed decal at the next Update; permanent ones stay.
    void RemoveDynamicDecals();
    // Filed decals; with a rectangle only those whose grid bounds meet it.
    uint32_t GetCount(const ZRect* rect = nullptr) const;
    uint32_t GetListsInUse() const { return ListsInUse; }
    double GetClock() const { return Clock; }
    // The filed decals of the list that holds `texture`, oldest first.
    std::vector<const ZDecal*> GetDecals(const ZTexture* texture) const;

    // The level's terrain decals and roads. Outside the game their priorities follow every change of the order;
    // in the game they stay as the level set them.
    void AddTDecal(std::unique_ptr<ZBaseDecal> decal);
    // False for an index past the end.
    [[nodiscard]] bool DeleteTDecal(uint32_t index);
    // Null for an index past the end.
    ZBaseDecal* GetTDecal(uint32_t index) const { return TerrainDecals.Get(index); }
    uint32_t GetTDecalsCount() const { return TerrainDecals.Count(); }
    void MoveDecal(const ZBaseDecal* decal, bool towardsEnd, bool allTheWay) {
        TerrainDecals.Move(decal, towardsEnd, allTheWay);
    }
    void SetPriorities() { TerrainDecals.SetPriorities(); }
    void UpdateDecal(ZBaseDecal* decal, bool add, bool remove) { TerrainDecals.UpdateDecal(decal, add, remove); }
    void ClearDecalTerrainDistribution() { TerrainDecals.ClearDistribution(); }
    ZTerrainDecalSet& GetTerrainDecals() { return TerrainDecals; }

    // The frame's decal pass: the terrain decals on the terrain's visible cells in their order, then the decals that
    // the camera sees within the draw distance (squared, measured from the camera to a corner of their grid bounds at
    // height 0), written into the batch manager's decal batch and drawn by texture through the "Decal" shader.
    // Nothing during the shadow pass. Returns the draw calls made for the batched decals.
    uint32_t RenderAllDecals(ZRenderDevice* device, ZBatchManager& batches, const ZCamera& camera,
                             float drawDistanceSq);
    // The groups of the batch drawn by the last RenderAllDecals, in order.
    const std::vector<ZBatchManager::DecalGroup>& GetBatchGroups() const { return Batcher.GetGroups(); }
    // Every terrain decal and road drawn into the minimap's picture of the terrain, in their order.
    void RenderForMinimap(ZRenderDevice* device);

private:
    struct DecalData {
        std::unique_ptr<ZDecal> Decal;
        bool GrowAndFade = false;
        float Radius = 0.0f;
        double Expiry = 0.0;
        double Lifetime = 0.0;
    };
    using DecalList = std::vector<uint16_t>;

    static bool IsInsideBand(float x, float z, float radius);
    void Evict(uint32_t list);
    void Release(uint32_t list, size_t position);
    void Fade(DecalData& data) const;
    bool IsVisible(const ZDecal& decal, const ZCamera& camera, float drawDistanceSq) const;

    // The "Decal" shader, looked up once; a reference is held.
    ZShader* GetShader();

    const ZTerrain* Terrain = nullptr;
    ZShader* Shader = nullptr;
    bool ShaderLookedUp = false;
    std::array<DecalData, MaxDecals> Pool;
    std::vector<uint16_t> FreeSlots;
    std::array<DecalList, MaxLists> Lists;
    uint32_t ListsInUse = 0;
    uint32_t Count = 0;
    double Clock = 0.0;
    ZDecalBatcher Batcher;
    ZTerrainDecalSet TerrainDecals;
};
