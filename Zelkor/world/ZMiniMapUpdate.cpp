// The minimap's update: the full rebuild of the display picture one frame in eight, from the base picture, the
// player's units' sight, the special options' reveals, the other sides' seen units, the goals' regions and every
// side's units, with the camera's outline; units are marked visible on the way.
#include "Zelkor/scene/world/ZMiniMap.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/api/ZSpecialOptionSlots.h"
#include "Zelkor/core/global/ZGameSession.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZObjectivesManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZFogOfWar.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/world/ZSceneUnits.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Bits 8 and 9 of the flag word: seen by the player's side; bit 10: inside the opposing side's sight.
constexpr uint32_t MiniMapSeenBits = 0x300;
constexpr uint32_t ShownBit = 0x200;
// The satellite reconnaissance's reveal, in world units; the intelligence activity's, in texels.
constexpr float SatelliteRadius = 100.0f;
constexpr int32_t IntelligenceRadius = 12;
// A unit inside a building shows as a small disc in its side's colour dimmed by this mask.
constexpr uint16_t HousedMask = 0xBBBB;
// A pending objective's disc grows to this radius once a second.
constexpr float ObjectiveRadius = 6.0f;
// An attack warning's ring grows by this many texels a second, for this many seconds.
constexpr float AttackRingGrowth = 21.25f;
constexpr float AttackWarningTime = 3.0f;
// The goal kinds that name a region, and how far a region's texel moves toward the tint per tile.
constexpr int32_t RegionGoalKinds[] = {2, 4, 8};
constexpr float RegionTintStep = 0.15f;
// The special options drawn on the minimap: the air strike, the laser bomb and the cruise missile.
constexpr int32_t MarkedOptions[] = {0, 2, 7};

// Each 4-bit channel moves toward the tint's by the step, rounded toward the texel's own value.
uint16_t Tinted(uint16_t texel, uint16_t tint) {
    uint16_t result = 0;
    for (int shift = 0; shift < 16; shift += 4) {
        const int32_t c = (texel >> shift) & 0xF, t = (tint >> shift) & 0xF;
        result = uint16_t(result | ((c + int32_t(float(t - c) * RegionTintStep)) << shift));
    }
    return result;
}

// Calls plot(x, z) for each texel of the outline of the circle around (x, z) (the midpoint circle, eight ways).
template <class Plot> void ForEachRingTexel(int32_t x, int32_t z, int32_t radius, Plot plot) {
    int32_t dx = 0, dy = radius, d = 1 - radius;
    while (dx <= dy) {
        for (const auto& [a, b] : {std::pair(dx, dy), std::pair(dy, dx)}) {
            plot(x + a, z + b);
            plot(x - a, z + b);
            plot(x + a, z - b);
            plot(x - a, z - b);
        }
        if (d < 0) {
            d += 2 * dx + 3;
        } else {
            d += 2 * (dx - dy) + 5;
            --dy;
        }
        ++dx;
    }
}

} // namespace

void ZMiniMap::UpdateMiniMap(uint32_t frame) {
    if (ZGameState::IsMenuActive()) {
        std::fill(Display.begin(), Display.end(), White);
        Upload();
        return;
    }
    ZSceneManager& scene = ZSceneManager::GetInstance();
    if (ZGlobal::EditorMode) {
        ForEachUnit(scene, [](ZPlayer&, ZEntity& unit) { unit.FlagEnable(MiniMapSeenBits); });
        Upload();
        return;
    }
    if (frame != FullUpdateStep)
        return;
    DrawCamera();
    ComputeMapping();
    SetClip();
    Display = Base;
    ForEachUnit(scene, [](ZPlayer&, ZEntity& unit) { unit.ClearUnitVisibility(); });
    AdvanceBlink();
    RemoveFogAroundUnits();
    DrawSatelliteRecon();
    EnableEnemyDrawing();
    DrawGoalRegions();
    DrawAtackArea();
    DrawObjectives();
    DrawUnits();
    DrawMines();
    DrawIntelligence();
    Upload();
}

bool ZMiniMap::IsOnTerrain(const ZVector3& position, bool edgesIncluded) const {
    if (edgesIncluded)
        return position.x >= 0.0f && position.z >= 0.0f && position.x <= float(TerrainWidth - 1) &&
               position.z <= float(TerrainDepth - 1);
    return position.x > 0.0f && position.z > 0.0f && position.x < float(TerrainWidth - 1) &&
           position.z < float(TerrainDepth - 1);
}

uint16_t ZMiniMap::DisplayAt(int32_t x, int32_t z) const {
    if (x < 0 || z < 0 || x >= int32_t(Size) || z >= int32_t(Size))
        return NeverSeen;
    return Display[size_t(z) * Size + size_t(x)];
}

// The texel, the one to its right, the one below and the one below-right, as far as they lie in the picture.
void ZMiniMap::Block(int32_t x, int32_t z, uint16_t colour) {
    for (int32_t dz = 0; dz < 2; ++dz)
        for (int32_t dx = 0; dx < 2; ++dx) {
            const int32_t tx = x + dx, tz = z + dz;
            if (tx >= 0 && tz >= 0 && tx < int32_t(Size) && tz < int32_t(Size))
                Display[size_t(tz) * Size + size_t(tx)] = colour;
        }
}

// The outline follows the camera's ground footprint; it is taken again only when the camera moved, and at the
// first full update.
void ZMiniMap::DrawCamera() {
    ZCamera* camera = Global ? Global->Camera : nullptr;
    if (!camera)
        return;
    const ZVector3 position = camera->GetPosition(), lookAt = camera->GetLookAt();
    if (OutlineValid && position == LastPosition && lookAt == LastLookAt)
        return;
    camera->UpdateFrustumPlanes(Device);
    const ZRect& map = ZGlobal::MapRect;
    static constexpr int Order[4] = {0, 1, 3, 2};
    for (int i = 0; i < 4; ++i) {
        const ZVector2& ground = camera->GetProjPoint(Order[i]);
        CameraOutline[i] =
            ZVector2((ground.x - float(map.left)) * ScaleX + OffsetX, (ground.y - float(map.top)) * ScaleZ + OffsetZ);
    }
    LastPosition = position;
    LastLookAt = lookAt;
    OutlineValid = true;
}

// A unit of another side that fired on the player's side clears the fog around it for a while, as the fog of war
// shows it, so that the next step marks it visible.
void ZMiniMap::RemoveFogAroundUnits() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t local = scene.GetLocalPlayerNumber();
    const float now = ZelkorGameGetTimeElapsed();
    const int32_t revealRadius = std::max(1, int32_t(float(ZFogOfWar::FiringRevealRadius) * ScaleX));
    ForEachUnit(scene, [&](ZPlayer& player, ZEntity& unit) {
        if (player.GetPlayerNumber() != local && !unit.IsDead() && unit.IsRevealed(now)) {
            const ZVector3 position = unit.GetPosition();
            int32_t x = 0, z = 0;
            WorldToTexel(position.x, position.z, x, z);
            DrawCircle(x, z, revealRadius, SeenNow, Explored, true);
        }
        if (!player.IsEnabled() || player.GetPlayerNumber() != local || unit.HasEntered() || unit.IsDead() ||
            !unit.IsFlagSet(ZEF_UNIT))
            return;
        if (!unit.IsDisabled()) {
            const ZVector3 position = unit.GetPosition();
            int32_t x = 0, z = 0;
            WorldToTexel(position.x, position.z, x, z);
            DrawCircle(x, z, int32_t(float(int32_t(unit.GetViewingRange())) * ScaleX), SeenNow, Explored, true);
        }
        unit.FlagEnable(MiniMapSeenBits);
    });
}

void ZMiniMap::DrawSatelliteRecon() {
    if (!ZelkorGameIsSpecialOptionEnabled(SO_SATELLITE_RECONNAISSANCE, nullptr))
        return;
    float targetX = 0.0f, targetZ = 0.0f;
    ZelkorGameGetSpecialOptionCoordinates(&targetX, &targetZ);
    int32_t x = 0, z = 0;
    WorldToTexel(targetX, targetZ, x, z);
    DrawCircle(x, z, int32_t(ScaleX * SatelliteRadius), SeenNow, SeenNow, false);
}

void ZMiniMap::EnableEnemyDrawing() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t local = scene.GetLocalPlayerNumber();
    ForEachUnit(scene, [&](ZPlayer& player, ZEntity& unit) {
        const ZVector3 position = unit.GetPosition();
        if (player.GetPlayerNumber() == local || unit.IsDead() || !unit.IsFlagSet(ZEF_UNIT) ||
            !IsOnTerrain(position, true))
            return;
        int32_t x = 0, z = 0;
        WorldToTexel(position.x, position.z, x, z);
        const uint16_t texel = DisplayAt(x, z);
        if (texel == SeenNow || texel == SelectedUnit)
            unit.FlagEnable(MiniMapSeenBits);
        if (ShowAll)
            unit.FlagEnable(ShownBit);
    });
}

// Every tile inside the rectangle less its border tile tints its texel once, so a texel that several tiles share is
// tinted as often. Only the terrain's tiles count.
void ZMiniMap::DrawGoalRegions() {
    for (const ZMISSIONGOAL& goal : ZSceneManager::GetInstance().GetMissionGoals()) {
        if (std::find(std::begin(RegionGoalKinds), std::end(RegionGoalKinds), int32_t(goal.Type)) ==
            std::end(RegionGoalKinds))
            continue;
        const int32_t x0 = std::max(goal.Rect[0] + 1, 0), x1 = std::min(goal.Rect[2] - 1, TerrainWidth);
        const int32_t z0 = std::max(goal.Rect[1] + 1, 0), z1 = std::min(goal.Rect[3] - 1, TerrainDepth);
        for (int32_t z = z0; z < z1; ++z)
            for (int32_t x = x0; x < x1; ++x) {
                int32_t tx = 0, tz = 0;
                WorldToTexel(float(x), float(z), tx, tz);
                if (tx < 0 || tz < 0 || tx >= int32_t(Size) || tz >= int32_t(Size))
                    continue;
                uint16_t& texel = Display[size_t(tz) * Size + size_t(tx)];
                texel = Tinted(texel, GoalRegionTint);
            }
    }
}

void ZMiniMap::DrawSpecialOptions() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (const int32_t option : MarkedOptions) {
        const ZEntity* unit = scene.GetSpecialOption(option);
        if (!unit)
            continue;
        ZVector3 at = unit->GetPosition();
        if (option != 0 && !unit->GetStrikePosition(at))
            continue;
        int32_t x = 0, z = 0;
        WorldToTexel(at.x, at.z, x, z);
        if (x >= 0 && z >= 0 && x < int32_t(Size) && z < int32_t(Size))
            Block(x, z, White);
    }
}

void ZMiniMap::DrawUnits() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t local = scene.GetLocalPlayerNumber();
    const uint32_t neutral = scene.GetNeutralPlayerNumber();
    for (int32_t p = 0; p < scene.GetNumPlayers(); ++p) {
        ZPlayer* player = scene.GetPlayer(p);
        if (!player || !player->IsEnabled())
            continue;
        const uint32_t side = player->GetPlayerNumber();
        const uint16_t colour = side == local ? OwnSide : side == neutral ? NeutralSide : OtherSide;
        for (ZEntity* unit : player->GetUnits())
            DrawUnit(*unit, colour, side == neutral);
    }
}

void ZMiniMap::DrawUnit(const ZEntity& unit, uint16_t sideColour, bool neutral) {
    const ZVector3 position = unit.GetPosition();
    if (unit.IsDead() || !unit.IsFlagSet(ZEF_UNIT) || !unit.IsFlagSet(ShownBit) || unit.IsInVehicle() ||
        !IsOnTerrain(position, false))
        return;
    const uint16_t colour = unit.IsDisabled() ? DisabledUnit : unit.IsFlagSet(ZEF_SELECTED) ? SelectedUnit : sideColour;
    int32_t x = 0, z = 0;
    WorldToTexel(position.x, position.z, x, z);
    if (!unit.IsInHouse()) {
        Block(x, z, colour);
        return;
    }
    if (neutral)
        return;
    const ZEntity* holder = unit.GetCarrier();
    const uint16_t housed = holder && holder->IsFlagSet(ZEF_SELECTED) ? SelectedUnit : uint16_t(colour & HousedMask);
    DrawCircle(x, z, 1, housed, housed, false);
}

void ZMiniMap::DrawIntelligence() {
    if (!ZelkorGameIsSpecialOptionEnabled(SO_INTELLIGENCE_ACTIVITY, nullptr))
        return;
    float targetX = 0.0f, targetZ = 0.0f;
    ZelkorGameGetSpecialOptionCoordinates(&targetX, &targetZ);
    int32_t x = 0, z = 0;
    WorldToTexel(targetX, targetZ, x, z);
    if (x >= 1 && z >= 1)
        DrawCircle(x, z, IntelligenceRadius, SeenNow, Explored, true);
}

void ZMiniMap::AdvanceBlink() {
    const float now = ZSceneManager::GetInstance().GetTotalTime();
    BlinkTimer += now - LastUpdateTime;
    LastUpdateTime = now;
    if (BlinkTimer > 1.0f)
        BlinkTimer = 0.0f;
}

// The ring leaves the base picture alone; it ends once the attack is three seconds old.
void ZMiniMap::DrawAtackArea() {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const uint32_t local = scene.GetLocalPlayerNumber();
    const int32_t size = int32_t(Size);
    ForEachUnit(scene, [&](ZPlayer& player, ZEntity& unit) {
        if (player.GetPlayerNumber() != local || unit.IsDead() || !unit.IsFlagSet(ZEF_UNIT) || !unit.IsUnderFire() ||
            unit.GetUnderFireTime() > AttackWarningTime)
            return;
        const ZVector3 position = unit.GetPosition();
        int32_t x = 0, z = 0;
        WorldToTexel(position.x, position.z, x, z);
        ForEachRingTexel(x, z, int32_t(unit.GetUnderFireTime() * AttackRingGrowth), [&](int32_t tx, int32_t tz) {
            if (tx >= std::max(Clip.XMin, 0) && tx < std::min(Clip.XMax, size) && tz >= std::max(Clip.ZMin, 0) &&
                tz < std::min(Clip.ZMax, size))
                Display[size_t(tz) * Size + size_t(tx)] = AttackWarning;
        });
    });
}

// The pending objectives with a place on the map pulse as white discs.
void ZMiniMap::DrawObjectives() {
    ZObjectivesManager& objectives = ZSceneManager::GetInstance().GetObjectivesManager();
    for (int32_t i = 0; i < objectives.GetCount(); ++i) {
        const ZObjectiveItem& objective = objectives.GetObjective(i);
        const ZVector2& at = objective.GetCoords();
        if (objective.GetState() != ZOS_PENDING || (at.x == 0.0f && at.y == 0.0f))
            continue;
        int32_t x = 0, z = 0;
        WorldToTexel(at.x, at.y, x, z);
        DrawCircle(x, z, int32_t(BlinkTimer * ObjectiveRadius), White, White, false);
    }
}

void ZMiniMap::DrawMines() {
    const ZLandMineManager* mines = ZLandMineManager::GetExistingInstance();
    for (int32_t i = 0; mines && i < mines->GetMineCount(); ++i) {
        const ZLandMine* mine = mines->GetMineIndexed(i);
        if (!mine || mine->IsRemoved() || !(mine->IsVisible() || ShowMines))
            continue;
        float mx = 0.0f, mz = 0.0f;
        mine->GetMinePosition(mx, mz);
        int32_t x = 0, z = 0;
        WorldToTexel(mx, mz, x, z);
        Block(x, z, Mine);
    }
}
