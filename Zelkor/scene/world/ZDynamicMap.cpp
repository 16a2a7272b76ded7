#include "Zelkor/scene/world/ZDynamicMap.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Scenery reaching above this height blocks aircraft.
constexpr float AirObstacleHeight = 40.0f;

uint32_t PlayerBits(uint32_t word) {
    return word & ZTILE_PLAYER_MASK;
}

} // namespace

ZDynamicMap::ZDynamicMap(int32_t width, int32_t height, const ZTerrain* terrain) : Ground(terrain) {
    if (width <= 0 || height <= 0)
        return;
    Tiles.reset(new (std::nothrow) ZDynamicMapTile[static_cast<size_t>(width) * static_cast<size_t>(height)]);
    if (!Tiles)
        return;
    Width = width;
    Height = height;
    Count = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
}

uint32_t ZDynamicMap::MakeTag(const ZEntity& entity) {
    return OwnerBits(entity.GetObjID()) | (entity.GetStateFlags() & ZTILE_COPIED_FLAGS);
}

void ZDynamicMap::Clear() {
    for (uint32_t i = 0; i < Count; ++i) {
        Tiles[i].Store(0);
        Tiles[i].Slot = 0;
    }
}

void ZDynamicMap::Populate(ZSceneManager& scene, bool air) {
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
        const ZPlayer* player = scene.GetPlayer(p);
        if (!player)
            continue;
        for (ZEntity* unit : player->GetUnits()) {
            const int32_t type = unit->GetEntityID();
            if ((type == ENTID_AIR) != air || type == ENTID_ENTITY)
                continue;
            if (type == ENTID_HUMAN && unit->HasEntered())
                continue;
            Fill(*unit, nullptr, nullptr, nullptr, MakeTag(*unit), false);
        }
    }
    for (int32_t i = 0; i < scene.GetNumUpdEnt(); ++i) {
        auto* entity = dynamic_cast<ZEntity*>(scene.GetUpdEnt(i));
        if (!entity || entity->GetEntityID() == ENTID_ENTITY)
            continue;
        if (air) {
            const auto* box = dynamic_cast<const ZBoundAABB*>(entity->GetBoundingVolume());
            if (!box || box->CornerMax(true).y <= AirObstacleHeight)
                continue;
        }
        Fill(*entity, nullptr, nullptr, nullptr, MakeTag(*entity), false);
    }
}

void ZDynamicMap::Push(ZEntity* entity) {
    if (entity && entity->GetEntityID() != ENTID_ENTITY)
        Fill(*entity, nullptr, nullptr, nullptr, MakeTag(*entity), false);
}

void ZDynamicMap::Pop(ZEntity* entity, const ZVector3&) {
    if (entity && entity->GetEntityID() != ENTID_ENTITY)
        Fill(*entity, nullptr, nullptr, nullptr, 0, false);
}

void ZDynamicMap::Forget(const ZEntity* entity) {
    const auto found = Slots.find(entity);
    if (found == Slots.end())
        return;
    const uint32_t slot = found->second;
    for (int64_t i = 0; Tiles && i < int64_t(Width) * Height; ++i)
        if (Tiles[i].Slot == slot) {
            Tiles[i].Store(Tiles[i].Load() & ZTILE_KEPT);
            Tiles[i].Slot = 0;
        }
    Occupants[slot] = nullptr;
    Slots.erase(found);
}

int32_t ZDynamicMap::Fill(ZEntity& entity, int32_t* obstacles, int32_t* units, bool* free, uint32_t tag, bool test) {
    const float width = entity.GetWidth();
    const float length = entity.GetLength();
    if (width == 0.0f || length == 0.0f)
        return 0;
    const int32_t type = entity.GetEntityID();
    if (!test && tag != 0 && entity.IsFlagSet(ZEF_UNIT) && type >= ENTID_HUMAN && type <= ENTID_AIR)
        UnitRadius = std::max(UnitRadius, 0.5f * std::hypot(width, length));
    ZVector3 centre = entity.GetPosition();
    return Fill(centre, entity.GetOrientation(), entity.GetStrength(), width, length, obstacles, units, free, tag, test,
                &entity, nullptr);
}

int32_t ZDynamicMap::IsObstacle(ZVector3& centre, const ZVector3& direction, int32_t strength, const float& width,
                                const float& length, int32_t* obstacles, int32_t* units, bool* free, ZEntity* mover,
                                ZEntity** met) {
    return Fill(centre, direction, strength, width, length, obstacles, units, free, 0, true, mover, met);
}

int32_t ZDynamicMap::IsObstacle(ZEntity* entity, int32_t* obstacles, int32_t* units) {
    ZVector3 centre = entity->GetPosition();
    const float width = entity->GetWidth();
    const float length = entity->GetLength();
    return Fill(centre, entity->GetOrientation(), entity->GetStrength(), width, length, obstacles, units, nullptr, 0,
                true, entity, nullptr);
}

uint32_t ZDynamicMap::SlotOf(ZEntity* entity) {
    if (!entity)
        return 0;
    const auto [at, added] = Slots.try_emplace(entity, uint32_t(Occupants.size()));
    if (added)
        Occupants.push_back(entity);
    return at->second;
}

const ZDynamicMapTile& ZDynamicMap::GetTile(int32_t x, int32_t z) const {
    if (!Tiles || IsOutside(x, z))
        return Sentinel;
    return Tiles[z * Width + x];
}

int32_t ZDynamicMap::GetObjectStrength(int32_t x, int32_t z) const {
    const ZDynamicMapTile& tile = GetTile(x, z);
    const ZEntity* occupant = GetOccupant(tile);
    if ((tile.Load() & ZTILE_OCCUPANT_INDEX) == 0 || !occupant)
        return 0;
    return occupant->GetStrength();
}

bool ZDynamicMap::CantGoThere(int32_t x, int32_t z, const uint32_t& moverId, int32_t strength, bool mapArea) const {
    if (mapArea) {
        const ZRect& area = ZGlobal::MapRect;
        if (!(area.left < x && x < area.right && area.top < z && z < area.bottom))
            return true;
    } else if (!(x >= 1 && x < Width && z >= 1 && z < Height)) {
        return true;
    }
    // A map rectangle larger than the grid must not reach past its storage.
    if (!Tiles || IsOutside(x, z))
        return true;
    return CantGoThereNoCheck(x, z, moverId, strength);
}

bool ZDynamicMap::CantGoThereNoCheck(int32_t x, int32_t z, uint32_t moverId, int32_t strength) const {
    const ZDynamicMapTile& tile = Tiles[z * Width + x];
    const uint32_t word = tile.Load();
    if (word == 0)
        return false;
    if (word & ZTILE_FIXED_OBSTACLE)
        return true;
    if ((word & ZTILE_LETS_THROUGH) && !(word & ZTILE_BLOCKS))
        return false;
    const ZEntity* occupant = GetOccupant(tile);
    if (!occupant)
        return false;
    const bool own = IsOwner(word, moverId);
    if (occupant->GetEntityID() == ENTID_GENERAL)
        return !own && strength < occupant->GetStrength();
    const int32_t type = occupant->GetEntityID();
    if (occupant->IsDead() && (type == ENTID_HUMAN || type == ENTID_AIR))
        return false;
    if (occupant->GetStateFlags() & ZES_SEARCHING_PATH)
        return false;
    if (own)
        return false;
    if (occupant->GetStrength() < 1 && strength != 0 &&
        (PlayerBits(word) >> ZTILE_PLAYER_SHIFT) != ((moverId >> 9) & 7u))
        return false;
    return true;
}

bool ZDynamicMap::CantGoThereNoCheck(int x, int z, const ZMovableEntity* mover, int strength) const {
    return CantGoThereNoCheck(static_cast<int32_t>(x), static_cast<int32_t>(z), mover ? mover->GetObjID() : 0u,
                              static_cast<int32_t>(strength));
}

bool ZDynamicMap::IsOccupiedBy(int x, int z, const ZMovableEntity* entity) const {
    const uint32_t word = Tiles[z * Width + x].Load();
    return entity && (word & (ZTILE_PLAYER_MASK | ZTILE_OCCUPANT_INDEX)) != 0 && IsOwner(word, entity->GetObjID());
}

bool ZDynamicMap::BreakableObstacle(int32_t x, int32_t z) const {
    if (IsOutside(x, z))
        return true;
    const ZDynamicMapTile& tile = GetTile(x, z);
    if ((tile.Load() & ZTILE_OCCUPANT_INDEX) == 0)
        return false;
    const ZEntity* occupant = GetOccupant(tile);
    return occupant && occupant->GetEntityID() == ENTID_GENERAL;
}

bool ZDynamicMap::GetObstacle(int32_t x, int32_t z, ZEntity** entity) const {
    const ZDynamicMapTile& tile = GetTile(x, z);
    if (PlayerBits(tile.Load()) == 0)
        return false;
    if (entity)
        *entity = GetOccupant(tile);
    return true;
}

bool ZDynamicMap::PutStaticObstacle(int32_t x, int32_t z) {
    if (!Tiles || IsOutside(x, z))
        return false;
    ZDynamicMapTile& tile = TileAt(x, z);
    tile.Store(tile.Load() | ZTILE_FIXED_OBSTACLE);
    return true;
}

bool ZDynamicMap::IsEnabled(int32_t x, int32_t z) const {
    if (IsOutside(x, z))
        return true;
    const uint32_t word = GetTile(x, z).Load();
    return (word & ZTILE_FIXED_OBSTACLE) || PlayerBits(word) != 0;
}

bool ZDynamicMap::AreTilesEmpty(int32_t x, int32_t z, int32_t width, int32_t depth, bool ignoreUnits) const {
    if (x < 0 || x + width > Width - 1 || z < 0 || z + depth > Height - 1 || !Tiles)
        return false;
    for (int32_t row = z; row < z + depth; ++row)
        for (int32_t column = x; column < x + width; ++column) {
            const ZDynamicMapTile& tile = Tiles[row * Width + column];
            if ((!ignoreUnits && tile.Slot != 0) || (tile.Load() & ZTILE_FIXED_OBSTACLE))
                return false;
        }
    return true;
}
