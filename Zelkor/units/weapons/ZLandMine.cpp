/*
 * Sets up land mines and answers for them. Init takes one explosion effect and the kind's mark
 * texture from the class farm, each held as a reference that the destructor or a later Init
 * releases, and places the mine on the terrain. The position is kept as a truncated column and
 * row. TestPosition reads the occupant of that cell from the dynamic map, and GetMinePosition
 * reports it. A target-hit message marks the mine removed.
 */
#include "Zelkor/units/weapons/ZLandMine.h"

#include "Zelkor/core/messages/ZMessage.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/decals/ZDecal.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"

namespace {

// Per-type values, indexed by the mine type: the mark texture's path and size, the damage and the
// radius.
struct MineKind {
    const char16_t* MarkTexture;
    float MarkSize;
    float Damage;
    float Radius;
};

// Entry 0 is the antipersonnel kind and entry 1 the antivehicle kind, matching ZLANDMINETYPE.
constexpr MineKind Kinds[] = {
    {u"Objects/m_mine.dds", 1.5f, 1000.0f, 10.0f},
    {u"Objects/v_mine.dds", 2.0f, 3000.0f, 20.0f},
};

// The map cell of a coordinate: truncated toward zero; a value that no cell can hold (not a number, or beyond
// 32 bits) gives a cell outside every map.
uint32_t CellOf(float v) {
    // NaN fails both comparisons and takes the sentinel. Truncation makes −0.9 and 0.9 both cell
    // 0, while −3.7 gives −3, stored as 0xFFFFFFFD.
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(static_cast<int32_t>(v));
}

bool IsMineType(int32_t type) {
    return type == ZLMT_ANTIPERSONNEL || type == ZLMT_ANTIVEHICLE;
}

} // namespace

ZLandMine::ZLandMine() : ZWeaponEntity(ENTID_LANDMINE) {}

// The decal goes with its unique pointer; the effect and the texture are released by hand.
ZLandMine::~ZLandMine() {
    if (Explosion)
        Explosion->Release();
    if (MarkTexture)
        MarkTexture->Release();
}

// An unknown type returns before anything changes. Otherwise the previous effect and texture are
// released before new ones are taken, so calling Init again keeps one reference of each.
void ZLandMine::Init(ZLANDMINETYPE type, float x, float z) {
    if (!IsMineType(type))
        return;
    ZClassFarm& farm = ZClassFarm::GetInstance();
    if (Explosion)
        Explosion->Release();
    Explosion = dynamic_cast<ZParticleSystem*>(farm.GetObjectW(ZCLSID_PARTICLESYSTEM, u"exp_effect_2"));
    if (MarkTexture)
        MarkTexture->Release();
    const MineKind& kind = Kinds[type];
    MarkTexture = dynamic_cast<ZTexture*>(farm.GetObjectW(ZCLSID_TEXTURE, kind.MarkTexture));
    Type = type;
    // A decal from a previous placement is destroyed.
    Decal.reset();
    Column = CellOf(x);
    Row = CellOf(z);
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    // Only the sentinel counts as off the grid, so a negative coordinate, stored as a large cell,
    // still asks the terrain for its height. Without a terrain the mine sits at height 0.
    const bool onGrid = Column != 0xFFFFFFFFu && Row != 0xFFFFFFFFu;
    SetPosition(ZVector3(x, terrain && onGrid ? terrain->GetHeight(x, z) : 0.0f, z));
    SetEntityID(ENTID_LANDMINE);
    // The mine's range is 10 in x; damage and radius come from its kind.
    Range = ZVector3(10.0f, 0.0f, 0.0f);
    Damage = kind.Damage;
    SetRadius(kind.Radius);
}

ZEntity* ZLandMine::TestPosition() const {
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    const ZDynamicMap* map = terrain ? terrain->GetDynamicMap() : nullptr;
    // A cell beyond the map (a negative coordinate, too) reads the map's fallback cell.
    const auto at = [](uint32_t cell) { return cell > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(cell); };
    return map ? map->GetOccupant(at(Column), at(Row)) : nullptr;
}

// A null packet, like any code other than a target hit, answers true.
bool ZLandMine::HandleMessage(ZMessagePacket* packet) {
    if (packet && packet->Code == ZEM_TARGET_HIT) {
        Removed = true;
        return false;
    }
    return true;
}

// Returns the cell indices as floats, not the coordinates given to Init. For example, (12.7, 5.2)
// reads back as (12, 5), and a negative coordinate comes back as a large value.
void ZLandMine::GetMinePosition(float& x, float& z) const {
    x = static_cast<float>(Column);
    z = static_cast<float>(Row);
}

// Type is set only by Init after its check, so it stays 0 or 1 and the index stays inside the
// table.
float ZLandMine::GetMarkSize() const {
    return Kinds[Type].MarkSize;
}

// The previous decal, if any, is destroyed.
void ZLandMine::SetDecal(std::unique_ptr<ZDecal> decal) {
    Decal = std::move(decal);
}
