// The full update of the fog: every unit's sight drawn into the pictures, and the ground around each unit of another
// side shown for a while after it fired on the player's side, then every unit marked as seen by the player's side or
// as standing inside the opposing side's sight, and the scenery and other entities outside the players' lists marked
// as seen or not.
#include "Zelkor/scene/world/ZFogOfWar.h"

#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/core/global/ZGameSession.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZFloatToInt.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/world/ZSceneUnits.h"

#include <algorithm>

namespace {

// Bits 8 and 9: seen by the player's side; bit 10: inside the opposing side's sight.
constexpr uint32_t SeenBits = 0x300;
constexpr uint32_t InOpposingSight = 0x400;

} // namespace

void ZFogOfWar::MarkOpposingSight(int32_t x, int32_t z, int32_t radius) {
    const int32_t x0 = std::clamp(x - radius, 0, int32_t(Width) - 1);
    const int32_t x1 = std::clamp(x + radius, 0, int32_t(Width) - 1);
    const int32_t z0 = std::clamp(z - radius, 0, int32_t(Depth) - 1);
    const int32_t z1 = std::clamp(z + radius, 0, int32_t(Depth) - 1);
    for (int32_t row = z0; row <= z1; ++row)
        std::fill_n(OpposingSight.begin() + uint32_t(row) * Width + uint32_t(x0), x1 - x0 + 1, SeenNow);
}

void ZFogOfWar::Rebuild() {
    SetClipRect(ZGlobal::MapRect);
    OpposingToggle = !OpposingToggle;
    if (OpposingToggle)
        std::fill(OpposingSight.begin(), OpposingSight.end(), NeverSeen);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t local = scene.GetLocalPlayerNumber();
    const uint32_t enemy = scene.GetEnemyPlayerNumber();
    const uint32_t neutral = scene.GetNeutralPlayerNumber();

    ForEachUnit(scene, [](ZPlayer&, ZEntity& unit) { unit.ClearUnitVisibility(); });
    ForEachNonPlayerEntity(scene, [](ZEntity& entity) { entity.SetSeen(false); });

    // Positions and ranges are held within a map's side beyond the edges, so that none leaves the integers.
    const int32_t width = int32_t(Width), depth = int32_t(Depth);
    const float now = ZelkorGameGetTimeElapsed();
    ForEachUnit(scene, [&](ZPlayer& player, ZEntity& unit) {
        const uint32_t side = player.GetPlayerNumber();
        const ZVector3 position = unit.GetPosition();
        const int32_t x = ClampToInt(position.x, -width, 2 * width);
        const int32_t z = ClampToInt(position.z, -depth, 2 * depth);
        if (side != local && !unit.IsDead() && unit.IsRevealed(now))
            DrawCircle(x, z, FiringRevealRadius, SeenNow, Explored);
        if (!player.IsEnabled() || side == neutral || unit.HasEntered() || unit.IsDead() || !unit.IsFlagSet(ZEF_UNIT) ||
            unit.IsDisabled())
            return;
        const int32_t radius = ClampToInt(unit.GetViewingRange(), 0, 2 * std::max(width, depth));
        if (side == local)
            DrawCircle(x, z, radius, SeenNow, Explored);
        else if (side == enemy && OpposingToggle)
            MarkOpposingSight(x, z, radius);
    });

    float targetX = 0.0f, targetZ = 0.0f;
    ZelkorGameGetSpecialOptionCoordinates(&targetX, &targetZ);
    if (ZelkorGameIsSpecialOptionEnabled(SO_INTELLIGENCE_ACTIVITY, nullptr) && targetX > 0.0f && targetZ > 0.0f)
        DrawCircle(int32_t(targetX), int32_t(targetZ), IntelligenceRadius, SeenNow, Explored);

    ForEachUnit(scene, [&](ZPlayer& player, ZEntity& unit) {
        const ZVector3 position = unit.GetPosition();
        if (player.GetPlayerNumber() != local) {
            if (IsSeen(Shown, position)) {
                unit.SetUnitVisibility(local);
                unit.FlagEnable(SeenBits);
            }
            return;
        }
        if (!(position.x >= 0.0f && position.z >= 0.0f && position.x < float(Width) && position.z < float(Depth)))
            return;
        unit.FlagEnable(SeenBits);
        if (IsSeen(OpposingSight, position))
            unit.FlagEnable(InOpposingSight);
    });
    ForEachNonPlayerEntity(scene, [this](ZEntity& entity) { entity.SetSeen(IsSeen(Shown, entity.GetPosition())); });
}

void ZFogOfWar::ShowEverything(ZRenderDevice* device) {
    std::fill(Shown.begin(), Shown.end(), SeenNow);
    ForEachUnit(ZSceneManager::GetInstance(), [](ZPlayer&, ZEntity& unit) { unit.FlagEnable(SeenBits); });
    Upload(device, Shown);
    Dirty = false;
}
