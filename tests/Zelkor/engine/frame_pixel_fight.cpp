#include "tests/Zelkor/engine/frame_pixel_fight.h"

#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZTPath.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/engine/ZelkorLevelExports.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZTracerManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/players/ZPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace FrameFight {

namespace {

// The height of a standing soldier's upper chest above his feet, above anything of a soldier lying on the ground,
// drawn where he lies or as high as a standing one's hips.
constexpr float ChestHeight = 1.45f;
// How far beside a soldier, away from the other, the background is looked at: farther than any part of a soldier
// reaches from his feet, standing or lying.
constexpr float Beside = 2.5f;
constexpr int MostStrikes = 200;

ZActiveEntity* FightUnit(const char16_t* name) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t index = 0; index < scene.GetNumPlayers(); ++index)
        for (ZEntity* unit : scene.GetPlayer(index)->GetUnits())
            if (std::u16string(unit->GetScriptName()) == name)
                return dynamic_cast<ZActiveEntity*>(unit);
    return nullptr;
}

int32_t LoadFightLevel(const char16_t* name) {
    const ZTPath* levels = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_LEVELS);
    const std::u16string level = std::u16string(levels ? levels->GetPath() : u"") + name;
    return ZelkorEngineLoadLevel(level.c_str(), false);
}

ZVector3 OnTheGround(float x, float z, float up) {
    const ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    return ZVector3(x, (terrain ? terrain->GetHeight(x, z) : 0.0f) + up, z);
}

// The shooter's rifle fires a round that lands at the point, as a shot's impact reaches the game server.
void Shoot(ZActiveEntity& shooter, const ZVector3& at) {
    const ZWeaponEntity* rifle = shooter.GetWeaponsCount() > 0 ? shooter.GetWeapon(0) : nullptr;
    if (!rifle)
        return;
    const _ZEUnitCommandData payload{0, at.x, at.y, at.z, {}};
    ZMessageServer& messages = ZMessageServer::GetInstance();
    messages.PostGlobalMessage(ZMessage{ZEM_WEAPON_IMPACT, rifle->GetObjID(), 1}, &shooter, 0.0f, ZMP_LOW,
                               reinterpret_cast<const uint8_t*>(&payload), sizeof payload);
    messages.Update(0.0f);
}

// One frame of play: the messages due, the scene's step, its culling and the engine's frame, saved when asked.
int32_t PlayFrame(float step, bool shot) {
    ZMessageServer::GetInstance().Update(step);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.Update(step, false);
    scene.CullGeometry(Global->Camera);
    void (*save)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
    return ZelkorEngineRender(false, nullptr, shot ? save : nullptr);
}

} // namespace

void ShowTheFallen(void (*probe)(const char*, const ZVector3&)) {
    std::printf("load %d\n", LoadFightLevel(u"Fallen.map"));
    ZActiveEntity* standing = FightUnit(u"standing");
    ZActiveEntity* fallen = FightUnit(u"fallen");
    if (!standing || !fallen) {
        std::printf("units 0\n");
        return;
    }
    const ZVector3 standingAt = standing->GetPosition(), fallenAt = fallen->GetPosition();
    const ZVector3 middle = (standingAt + fallenAt) * 0.5f;
    Global->Camera->SetPositionAndLookAt(OnTheGround(middle.x, middle.z - 10.0f, 1.7f),
                                         OnTheGround(middle.x, middle.z, 1.0f));
    ZelkorSetGameState(ZGS_PLAYING);
    FillRandomTable(1);
    // A frame first, so that both stand on the ground in their first pose.
    int32_t drawn = PlayFrame(0.1f, false);
    for (int strike = 0; strike < MostStrikes && !fallen->IsDead(); ++strike)
        Shoot(*standing, fallen->GetPosition());
    std::printf("dead %d\n", int(fallen->IsDead()));
    // Six seconds of play: the death's fall is long over.
    constexpr int Frames = 60;
    for (int frame = 0; frame < Frames; ++frame)
        drawn |= PlayFrame(0.1f, frame == Frames - 1);
    // The game stands still under its in-game menu: the scene is drawn without a step.
    ZelkorSetGameState(ZGS_MENU_IN_GAME);
    ZSceneManager::GetInstance().CullGeometry(Global->Camera);
    void (*save)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
    std::printf("frames %d %d\n", drawn, ZelkorEngineRender(false, nullptr, save));
    // Saved from the menu and loaded again: a second of play after the load.
    const int32_t saved = ZelkorEngineSaveGame(u"fallen");
    const int32_t loaded = ZelkorEngineLoadGame(u"fallen");
    Global->Camera->SetPositionAndLookAt(OnTheGround(middle.x, middle.z - 10.0f, 1.7f),
                                         OnTheGround(middle.x, middle.z, 1.0f));
    ZelkorSetGameState(ZGS_PLAYING);
    constexpr int FramesAfterLoad = 10;
    for (int frame = 0; frame < FramesAfterLoad; ++frame)
        drawn |= PlayFrame(0.1f, frame == FramesAfterLoad - 1);
    const ZActiveEntity* stillStanding = FightUnit(u"standing");
    const ZActiveEntity* stillFallen = FightUnit(u"fallen");
    std::printf("reloaded %d %d %d %d\n", saved, loaded, int(stillStanding && !stillStanding->IsDead()),
                int(stillFallen && !stillFallen->IsDead()));
    const float outward = fallenAt.x > standingAt.x ? Beside : -Beside;
    probe("standingchest", standingAt + ZVector3(0.0f, ChestHeight, 0.0f));
    probe("fallenchest", fallenAt + ZVector3(0.0f, ChestHeight, 0.0f));
    probe("besidestanding", standingAt + ZVector3(-outward, ChestHeight, 0.0f));
    probe("besidefallen", fallenAt + ZVector3(outward, ChestHeight, 0.0f));
    ZelkorSetGameState(ZGS_MENU);
}

void ShowTheFallenUnderFire(void (*probe)(const char*, const ZVector3&)) {
    std::printf("load %d\n", LoadFightLevel(u"UnderFire.map"));
    ZActiveEntity* gunner = FightUnit(u"gunner");
    ZActiveEntity* rifleman = FightUnit(u"rifleman");
    ZActiveEntity* fallen = FightUnit(u"fallen");
    ZActiveEntity* wrecked = FightUnit(u"wrecked");
    if (!gunner || !rifleman || !fallen || !wrecked) {
        std::printf("units 0\n");
        return;
    }
    const ZVector3 corpseAt = fallen->GetPosition(), wreckAt = wrecked->GetPosition();
    const ZVector3 middle = (corpseAt + wreckAt) * 0.5f;
    Global->Camera->SetPositionAndLookAt(OnTheGround(middle.x, middle.z - 14.0f, 8.0f),
                                         OnTheGround(middle.x, middle.z, 0.5f));
    ZelkorSetGameState(ZGS_PLAYING);
    FillRandomTable(1);
    std::srand(1);
    // A frame first, so that all stand on the ground.
    int32_t drawn = PlayFrame(0.1f, false);
    for (int strike = 0; strike < MostStrikes && !fallen->IsDead(); ++strike)
        Shoot(*rifleman, fallen->GetPosition());
    for (int strike = 0; strike < MostStrikes && !wrecked->IsDead(); ++strike)
        Shoot(*gunner, wrecked->GetPosition());
    std::printf("dead %d %d\n", int(fallen->IsDead()), int(wrecked->IsDead()));
    // In tenths of a second: the fire every two seconds, drawn every second and at the two frames saved, each a
    // while after the rounds before it struck.
    constexpr int BeforeFade = 955, PastFade = 1100, FireEvery = 20, DrawEvery = 10;
    int32_t shots[2] = {-1, -1};
    for (int frame = 1; frame <= PastFade; ++frame) {
        if (frame % FireEvery == 0) {
            Shoot(*rifleman, corpseAt);
            Shoot(*rifleman, wreckAt);
        }
        const bool saved = frame == BeforeFade || frame == PastFade;
        if (saved || frame % DrawEvery == 0) {
            const int32_t result = PlayFrame(0.1f, saved);
            drawn |= result;
            if (saved)
                shots[frame == BeforeFade ? 0 : 1] = result;
        } else {
            ZMessageServer::GetInstance().Update(0.1f);
            ZSceneManager::GetInstance().Update(0.1f, false);
        }
    }
    std::printf("faded %d %d\n", int(fallen->HasToFade()), int(wrecked->HasToFade()));
    std::printf("frames %d %d %d\n", shots[0], shots[1], drawn);
    probe("corpse", OnTheGround(corpseAt.x, corpseAt.z, 0.2f));
    probe("wreck", OnTheGround(wreckAt.x, wreckAt.z, 1.0f));
    ZelkorSetGameState(ZGS_MENU);
}

void ShowAFirefight(void (*probe)(const char*, const ZVector3&)) {
    std::printf("load %d\n", LoadFightLevel(u"Firefight.map"));
    ZActiveEntity* ours = FightUnit(u"ours");
    ZActiveEntity* theirs = FightUnit(u"theirs");
    if (!ours || !theirs) {
        std::printf("units 0\n");
        return;
    }
    const ZVector3 middle = (ours->GetPosition() + theirs->GetPosition()) * 0.5f;
    Global->Camera->SetPositionAndLookAt(OnTheGround(middle.x, middle.z - 16.0f, 12.0f),
                                         OnTheGround(middle.x, middle.z, 1.0f));
    ZelkorSetGameState(ZGS_PLAYING);
    FillRandomTable(1);
    // The tracers' jitter draws from the C library's generator.
    std::srand(1);
    const ZTracerManager& tracers = ZSceneManager::GetInstance().GetTracerManager();
    constexpr int MostFrames = 600;
    bool inFlight = false;
    for (int frame = 0; frame < MostFrames && !inFlight; ++frame) {
        ZMessageServer::GetInstance().Update(1.0f / 30.0f);
        ZSceneManager& scene = ZSceneManager::GetInstance();
        scene.Update(1.0f / 30.0f, false);
        scene.CullGeometry(Global->Camera);
        inFlight = tracers.GetUsedSlots() > 0;
        void (*save)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
        (void)ZelkorEngineRender(false, nullptr, inFlight ? save : nullptr);
    }
    std::printf("inflight %d\n", tracers.GetDrawnCount());
    probe("ours", ours->GetPosition() + ZVector3(0.0f, ChestHeight, 0.0f));
    probe("theirs", theirs->GetPosition() + ZVector3(0.0f, ChestHeight, 0.0f));
    ZelkorSetGameState(ZGS_MENU);
}

} // namespace FrameFight
