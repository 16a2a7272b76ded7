#include "tests/Zelkor/engine/frame_pixel_wrecks.h"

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
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/vehicles/ZVehicleEntity.h"

#include <cstdio>
#include <string>

namespace FrameWrecks {

namespace {

// The tanks' row across the view and the camera behind it, looking down on their rear plates and fenders.
constexpr float RowZ = 64.0f;
const ZVector3 Eye(64.0f, 9.0f, 50.0f), Target(64.0f, 1.0f, RowZ);
// Thirty seconds of play in steps of a tenth: the turret thrown off the wreck has landed and the fire of the wrecks'
// ends has burned out, so that the frame shows the burned looks themselves.
constexpr int Frames = 300;
constexpr float Step = 0.1f;
constexpr int MostStrikes = 200;

ZEntity* Unit(const char16_t* name) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    for (int32_t index = 0; index < scene.GetNumPlayers(); ++index)
        for (ZEntity* unit : scene.GetPlayer(index)->GetUnits())
            if (std::u16string(unit->GetScriptName()) == name)
                return unit;
    return nullptr;
}

// The tank's own cannon fires a shell that lands at the point, as a shot's impact reaches the game server.
void Strike(ZVehicleEntity& shooter, const ZVector3& at) {
    const ZWeaponEntity* cannon = shooter.GetWeaponsCount() > 0 ? shooter.GetWeapon(0) : nullptr;
    if (!cannon)
        return;
    const _ZEUnitCommandData payload{0, at.x, at.y, at.z, {}};
    ZMessageServer& messages = ZMessageServer::GetInstance();
    messages.PostGlobalMessage(ZMessage{ZEM_WEAPON_IMPACT, cannon->GetObjID(), 0}, &shooter, 0.0f, ZMP_LOW,
                               reinterpret_cast<const uint8_t*>(&payload), sizeof payload);
    messages.Update(0.0f);
}

// The unit's model axes in the world: across (x), up (y) and forward (z).
ZVector3 Axis(const ZEntity& unit, int row) {
    const ZMatrix4& m = const_cast<ZEntity&>(unit).GetTransformationM();
    return ZVector3(m.m[4 * row], m.m[4 * row + 1], m.m[4 * row + 2]);
}

// A point of the unit's model in the world.
ZVector3 OnUnit(const ZEntity& unit, float x, float y, float z) {
    return unit.GetPosition() + Axis(unit, 0) * x + Axis(unit, 1) * y + Axis(unit, 2) * z;
}

// Shells from the tank's cannon on the unit until it is destroyed.
void Destroy(ZVehicleEntity& tank, const ZEntity& unit) {
    for (int strike = 0; strike < MostStrikes && !unit.IsDead(); ++strike)
        Strike(tank, unit.GetPosition());
}

// Shells from the tank's cannon on the bunker until its crew bails out.
void Empty(ZVehicleEntity& tank, ZEntity& bunker) {
    for (int strike = 0; strike < MostStrikes && bunker.GetPassengersCount() > 0 && !bunker.IsDead(); ++strike)
        Strike(tank, bunker.GetPosition());
}

// Shells on the tank until its crew abandons it: each takes a seventh of its health, so that the one after its
// health falls below a tenth would destroy it.
void Abandon(ZVehicleEntity& tank) {
    for (int strike = 0; strike < MostStrikes && !tank.IsAbandoned() && !tank.IsDead(); ++strike)
        Strike(tank, tank.GetPosition());
}

} // namespace

void Show(void (*probe)(const char*, const ZVector3&)) {
    const ZTPath* levels = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_LEVELS);
    const std::u16string level = std::u16string(levels ? levels->GetPath() : u"") + u"Wrecks.map";
    std::printf("load %d\n", ZelkorEngineLoadLevel(level.c_str(), false));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZCamera* camera = Global->Camera;
    camera->SetPositionAndLookAt(Eye, Target);
    ZelkorSetGameState(4);
    auto* live = dynamic_cast<ZVehicleEntity*>(Unit(u"live"));
    auto* abandoned = dynamic_cast<ZVehicleEntity*>(Unit(u"abandoned"));
    auto* wrecked = dynamic_cast<ZVehicleEntity*>(Unit(u"wrecked"));
    ZEntity* bunker = Unit(u"bunker");
    ZEntity* ruin = Unit(u"ruin");
    ZEntity* emptied = Unit(u"emptied");
    if (!live || !abandoned || !wrecked || !bunker || !ruin || !emptied) {
        std::printf("units 0\n");
        return;
    }
    // The shared chances from a fixed seed, so that the wrecks' fire and smoke rise alike on every run.
    FillRandomTable(1);
    // A frame first, so that the tanks stand on the ground and the effects their end fires start in view.
    scene.Update(Step, false);
    Abandon(*abandoned);
    Destroy(*wrecked, *wrecked);
    Destroy(*live, *ruin);
    Empty(*live, *emptied);
    for (int frame = 0; frame < Frames; ++frame) {
        ZMessageServer::GetInstance().Update(Step);
        scene.Update(Step, false);
        scene.CullGeometry(camera);
        void (*shoot)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
        std::printf("frame %d\n", ZelkorEngineRender(false, nullptr, frame == Frames - 1 ? shoot : nullptr));
    }
    std::printf("destroyed %d %d\n", int(wrecked->IsDead()), int(ruin->IsDead()));
    std::printf("abandoned %d\n", int(abandoned->IsAbandoned() && !abandoned->IsDead()));
    std::printf("emptied %d\n", int(emptied->GetPassengersCount() == 0 && !emptied->IsDead()));
    const struct {
        const char* Name;
        const ZVehicleEntity* Tank;
    } tanks[] = {{"live", live}, {"abandoned", abandoned}, {"wrecked", wrecked}};
    for (const auto& tank : tanks) {
        // The fender on the camera's side, before the turret and beside it.
        const float x = Axis(*tank.Tank, 0).Dot(Eye - tank.Tank->GetPosition()) > 0.0f ? 1.25f : -1.25f;
        probe((std::string(tank.Name) + "front").c_str(), OnUnit(*tank.Tank, x, 1.0f, 1.0f));
        probe((std::string(tank.Name) + "middle").c_str(), OnUnit(*tank.Tank, x, 1.0f, -0.8f));
    }
    // The bunkers' tops, off their middle and a little below the roof, and their walls on the camera's side, low and
    // away from the slit, the doorway and the sandbags.
    const struct {
        const char* Name;
        const ZEntity* Bunker;
    } bunkers[] = {{"bunker", bunker}, {"ruin", ruin}, {"emptied", emptied}};
    for (const auto& one : bunkers) {
        const float x = Axis(*one.Bunker, 0).Dot(Eye - one.Bunker->GetPosition()) > 0.0f ? 1.5f : -1.5f;
        probe((std::string(one.Name) + "roof").c_str(), OnUnit(*one.Bunker, -0.3f, 1.3f, -0.3f));
        probe((std::string(one.Name) + "wall").c_str(), OnUnit(*one.Bunker, x, 0.4f, 0.8f));
    }
    ZelkorSetGameState(3);
}

} // namespace FrameWrecks
