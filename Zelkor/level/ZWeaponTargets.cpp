#include "Zelkor/level/ZWeaponTargets.h"

#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

namespace {

constexpr size_t TargetSize = 12;
// Units looked at on a target's cell.
constexpr int32_t CellCandidates = 10;

// Whether the point's cell can lie on a map: not negative, not beyond any map, a number.
bool OnSomeCell(const ZVector3& point) {
    return point.x >= 0.0f && point.z >= 0.0f && point.x < 65536.0f && point.z < 65536.0f;
}

} // namespace

void WriteWeaponTargets(ZLevelWriter& out, ZEntity& unit) {
    auto* active = dynamic_cast<ZActiveEntity*>(&unit);
    const int32_t count = active ? active->GetWeaponsCount() : 0;
    out.I32(count);
    for (int32_t i = 0; i < count; ++i) {
        const ZVector3* aim = active->GetWeapon(i)->GetTargetPos();
        out.Position(aim ? *aim : ZVector3(0.0f, 0.0f, 0.0f));
    }
}

bool ReadWeaponTargets(ZLevelReader& in, const ZEntity& unit, std::vector<ZPendingWeaponTarget>& pending) {
    int32_t count = 0;
    if (!in.Count(count, TargetSize))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        ZVector3 point;
        if (!in.Position(point))
            return false;
        if (point != ZVector3(0.0f, 0.0f, 0.0f))
            pending.push_back({unit.GetObjID(), i, point});
    }
    return true;
}

void RestoreWeaponTargets(const std::vector<ZPendingWeaponTarget>& pending) {
    const ZQuadTree& tree = ZQuadTreeDynamic::Instance();
    if (!tree.IsCreated())
        return;
    ZNode* found[CellCandidates];
    for (const ZPendingWeaponTarget& entry : pending) {
        ZHeldEntity unit(ZActiveEntity::ResolveEntity(entry.Unit));
        auto* active = dynamic_cast<ZActiveEntity*>(unit.Entity);
        ZWeaponEntity* weapon = active ? active->GetWeapon(entry.Weapon) : nullptr;
        if (!weapon || !OnSomeCell(entry.Point))
            continue;
        const int32_t x = static_cast<int32_t>(entry.Point.x), z = static_cast<int32_t>(entry.Point.z);
        const int32_t n = tree.GetObjectsInRect(ZRect(x, z, x, z), found, CellCandidates);
        uint32_t targetUnit = 0;
        bool ownUnit = false;
        for (int32_t k = 0; k < n && targetUnit == 0; ++k) {
            const uint32_t side = found[k] ? SideOfObjID(found[k]->GetObjID()) : 0;
            if (side == SideOfObjID(entry.Unit))
                ownUnit = true;
            else if (side != 0)
                targetUnit = found[k]->GetObjID();
        }
        // A unit of the shooter's own side is never its target; with no unit of any side on the cell the weapon
        // aimed at the ground there, and does so again.
        if (targetUnit == 0 && ownUnit)
            continue;
        const _ZEUnitCommandData target{targetUnit, entry.Point.x, entry.Point.y, entry.Point.z, {}};
        weapon->SetTarget(&target, false);
    }
}
