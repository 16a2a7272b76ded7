// The movement grid: one tile per world unit that names the entity standing on it (player and index), keeps a
// few copied state flags of that entity and marks fixed obstacles. Entities stamp their rotated rectangular
// footprint onto it and clear it again; movement and path finding ask whether a footprint or a tile is free.
//
// Tile (x, z) is the record at z * width + x. Tile words are 32-bit atomics read and written relaxed: the path
// thread reads them while the game thread stamps. A tile names its occupant by a slot of the grid's occupant
// table (eight bytes a tile keep the stamping fast); slots and table belong to the game thread alone.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"
#include "Zelkor/scene/world/ZMovementGrid.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class ZEntity;
class ZSceneManager;
class ZTerrain;

// Bits of a tile word besides the occupant's player and index.
constexpr uint32_t ZTILE_PLAYER_SHIFT = 20;
constexpr uint32_t ZTILE_OCCUPANT = ZTILE_PLAYER_MASK | ZTILE_OCCUPANT_INDEX;
constexpr uint32_t ZTILE_COPIED_FLAGS = 0xFF800000u; // bits 23-31 of the occupant's state flags
constexpr uint32_t ZTILE_LETS_THROUGH = 1u << 23;
constexpr uint32_t ZTILE_BLOCKS = 1u << 24;
constexpr uint32_t ZTILE_MARKED_OBSTACLE = 1u << 27;
// Bits that stamps and clears keep as they were.
constexpr uint32_t ZTILE_KEPT = ZTILE_FIXED_OBSTACLE | ZTILE_MARKED_OBSTACLE;

struct ZDynamicMapTile {
    uint32_t Load() const { return Word.load(std::memory_order_relaxed); }
    void Store(uint32_t word) { Word.store(word, std::memory_order_relaxed); }

    std::atomic<uint32_t> Word{0};
    // The occupant's slot in the grid's occupant table; 0 (no occupant) when the tag written was 0.
    uint32_t Slot = 0;
};

class ZDynamicMap : public ZMovementGrid {
public:
    // A width x height grid of empty tiles; without storage when a size is not positive or allocation fails.
    // `terrain` gives the heights that water footprints compare against (none: height 0).
    ZDynamicMap(int32_t width, int32_t height, const ZTerrain* terrain = nullptr);
    ZDynamicMap(const ZDynamicMap&) = delete;
    ZDynamicMap& operator=(const ZDynamicMap&) = delete;

    // The tag an entity stamps: its player in bits 20-22, its index in bits 0-19, bits 23-31 of its state flags.
    static uint32_t MakeTag(const ZEntity& entity);
    // The occupant bits (player and index) of the tiles that the object of that id stamps.
    static uint32_t OwnerBits(uint32_t objectId) {
        return ((objectId >> 9) & 7u) << ZTILE_PLAYER_SHIFT | objectId >> 12;
    }
    // Whether a tile word belongs to the object of that id.
    static bool IsOwner(uint32_t word, uint32_t objectId) { return (word & ZTILE_OCCUPANT) == OwnerBits(objectId); }

    void Clear();
    // Stamps the players' units (air units only with `air`, others only without it; humans inside another
    // entity and entities of type 0 never), then the scene's other entities of non-zero type (with `air` only
    // those whose bounding box reaches above 40 units). The grid is not cleared first.
    void Populate(ZSceneManager& scene, bool air);
    // Stamps / clears the entity's footprint, when its type code is non-zero.
    void Push(ZEntity* entity);
    void Pop(ZEntity* entity, const ZVector3& position);
    // Clears every tile that names the entity, wherever it was stamped, and drops it from the occupant table, so that
    // no tile names it once it is gone.
    void Forget(const ZEntity* entity);
    // The largest footprint radius (half the diagonal) of the units that moving units meet (infantry, cars, tanks
    // and aircraft of the players) stamped on the grid since it was made; 0 before any. Neighbour searches reach
    // no farther than it needs.
    float LargestUnitRadius() const { return UnitRadius; }

    // The footprint of an entity from its own size, position, direction and strength; 0 at once when its width
    // or length is 0.
    int32_t Fill(ZEntity& entity, int32_t* obstacles, int32_t* units, bool* free, uint32_t tag, bool test);
    // The footprint routine. Set mode (test false) writes `tag` with `mover` onto every tile that is free or the
    // mover's own and returns 0. Test mode counts obstacle tiles and tiles of other entities, clears `free` when
    // the mover cannot pass, appends each entity met once to `met` (when given; room for every tile scanned)
    // and returns how many it appended.
    int32_t Fill(ZVector3& centre, const ZVector3& direction, int32_t strength, const float& width, const float& length,
                 int32_t* obstacles, int32_t* units, bool* free, uint32_t tag, bool test, ZEntity* mover,
                 ZEntity** met);
    int32_t IsObstacle(ZVector3& centre, const ZVector3& direction, int32_t strength, const float& width,
                       const float& length, int32_t* obstacles, int32_t* units, bool* free, ZEntity* mover,
                       ZEntity** met);
    int32_t IsObstacle(ZEntity* entity, int32_t* obstacles, int32_t* units);

    // The tile of (x, z); an empty tile that is never written when (x, z) lies outside the grid.
    const ZDynamicMapTile& GetTile(int32_t x, int32_t z) const;
    // The entity a tile names; null for none.
    ZEntity* GetOccupant(const ZDynamicMapTile& tile) const { return Occupants[tile.Slot]; }
    ZEntity* GetOccupant(int32_t x, int32_t z) const { return GetOccupant(GetTile(x, z)); }
    // The occupant's strength; 0 for a tile without occupant.
    int32_t GetObjectStrength(int32_t x, int32_t z) const;
    // Blocked outside the map rectangle (with `mapArea`) or the grid's inner tiles, else the tile rule.
    bool CantGoThere(int32_t x, int32_t z, const uint32_t& moverId, int32_t strength, bool mapArea) const;
    bool CantGoThereNoCheck(int32_t x, int32_t z, uint32_t moverId, int32_t strength) const;
    // True outside the grid and for breakable scenery (type 141) on the tile.
    bool BreakableObstacle(int32_t x, int32_t z) const;
    // False for a tile without occupant; else true with the occupant (which may be null) in `entity`.
    bool GetObstacle(int32_t x, int32_t z, ZEntity** entity) const;
    // Marks a fixed obstacle; false outside the grid.
    bool PutStaticObstacle(int32_t x, int32_t z);
    // True when the tile is taken: outside the grid, a fixed obstacle or an occupant.
    bool IsEnabled(int32_t x, int32_t z) const;
    // Whether the rectangle of tiles holds no fixed obstacle (nor, unless ignoring units, any occupant). The
    // rectangle must keep one tile short of the grid's last column and row.
    bool AreTilesEmpty(int32_t x, int32_t z, int32_t width, int32_t depth, bool ignoreUnits) const;

    // Direct access for the terrain's obstacle regeneration: (x, z) must lie inside the grid.
    ZDynamicMapTile& TileAt(int32_t x, int32_t z) { return Tiles[z * Width + x]; }
    uint32_t GetCount() const { return Count; }
    bool HasStorage() const { return Tiles != nullptr; }

    // The path finders' view.
    int GetWidth() const override { return Width; }
    int GetHeight() const override { return Height; }
    uint32_t GetTileInfo(int x, int z) const override { return Tiles[z * Width + x].Load(); }
    bool IsOccupiedBy(int x, int z, const ZMovableEntity* entity) const override;
    bool CantGoThereNoCheck(int x, int z, const ZMovableEntity* mover, int strength) const override;

private:
    // The entity's slot in the occupant table, made on first use; 0 for null.
    uint32_t SlotOf(ZEntity* entity);
    bool IsOutside(int32_t x, int32_t z) const { return x < 0 || x > Width - 1 || z < 0 || z > Height - 1; }
    int32_t FillSingleTile(const ZVector3& centre, uint32_t tag, bool test, ZEntity* mover, uint32_t moverId,
                           int32_t* obstacles, int32_t* units, bool* free, ZEntity** met);

    const ZDynamicMapTile Sentinel;
    std::unique_ptr<ZDynamicMapTile[]> Tiles;
    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t Count = 0;
    const ZTerrain* Ground = nullptr;
    // Slot 0 is no occupant.
    std::vector<ZEntity*> Occupants{nullptr};
    std::unordered_map<const ZEntity*, uint32_t> Slots;
    float UnitRadius = 0.0f;
};
