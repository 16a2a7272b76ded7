// Special trucks on a small generated level, run frame by frame through the scene from a seed: an anti-aircraft
// truck deploys, turns its dome on an enemy and folds it again before it undeploys; a mini-helicopter carrier
// launches its helicopter from its deck and takes a destroyed one back to launch it again; a deployed satellite
// uplink and power source carry the takeover, the satellite-linked attack and the pulse to their targets.
#include "Zelkor/core/maths/ZRandomTable.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/vehicles/ZAirEntity.h"
#include "Zelkor/units/vehicles/ZCarEntity.h"
#include "Zelkor/units/vehicles/ZControllEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "tests/Zelkor/units/entities/test_weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float Step = 1.0f / 20.0f;
constexpr int LevelSize = 128;
// How far from its aim a dome stops (its weapon's aiming tolerance), and from its rest orientation.
constexpr float AimSlack = 0.07f;
constexpr float RestSlack = 0.03f;

// A deploy animation that keeps what it was told and which layers it hides.
class TruckAnimation : public ZMesh {
public:
    bool IsAnimMesh() const override { return true; }
    void StartAnimation(bool reverse) override { Calls.push_back(reverse ? "backward" : "forward"); }
    void StopAnimation() override { Calls.push_back("stop"); }
    void HideMesh(const char* name, D3DXFRAME*) override {
        Calls.push_back(std::string("hide ") + name);
        Hidden.push_back(name);
    }
    void ShowMesh(const char* name) override {
        Calls.push_back(std::string("show ") + name);
        std::erase(Hidden, std::string(name));
    }
    std::vector<std::string> Calls;
    std::vector<std::string> Hidden;
};

// The special options' millisecond clock, moved on with the frames.
uint32_t OptionsClock = 0;
uint32_t OptionsNow() {
    return OptionsClock;
}

// A rocket launcher whose rocket stays in flight until the test lands it.
class RocketWeapon : public TestWeapon {
public:
    bool IsRocketLaunched() const override { return InFlight; }
    bool InFlight = false;
};

class SpecialTruckTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        FillRandomTable(11u);
        std::vector<float> heights(LevelSize * LevelSize);
        for (int z = 0; z < LevelSize; ++z)
            for (int x = 0; x < LevelSize; ++x)
                heights[z * LevelSize + x] = 1.0f + 0.5f * std::sin(0.13f * x) * std::cos(0.09f * z);
        Terrain = new ZTerrain(LevelSize, LevelSize);
        ASSERT_EQ(Terrain->LoadFromData(heights.data(), LevelSize, LevelSize), 0);
        ZSceneManager::GetInstance().AddObject(Terrain);
        Terrain->Release();
        OptionsClock = 1000;
        ZSpecialOptions::SetClock(OptionsNow);
        ZSpecialOptions::GetInstance().Init();
    }
    void TearDown() override {
        ZSpecialOptions::DeleteInstance();
        ZSpecialOptions::SetClock(nullptr);
        EntitySceneTest::TearDown();
    }
    ZVector3 Ground(float x, float z) const { return ZVector3(x, Terrain->GetHeight(x, z), z); }
    // A deployable truck of that kind facing +z (the indices of units the test places lie above those that
    // captures give out), whose chassis (its first child) holds the deploy animation.
    ZCarEntity* Truck(uint32_t index, const char16_t* kind, float x, float z) {
        auto* truck = AddUnit(new ZCarEntity, LocalSide, 100 + index);
        auto* body = new ZControllEntity(ENTID_CHASIS);
        Animation = new TruckAnimation;
        body->AddChildren(Animation);
        Animation->Release();
        truck->AddChildren(body);
        body->Release();
        for (const auto& [name, value] : {std::pair{u"ViewingRange", u"60"}, std::pair{u"DeployTime", u"1"},
                                          std::pair{u"SpecialTruckType", kind}, std::pair{u"Deployable", u"T"}})
            EXPECT_TRUE(truck->SetProperty(name, value, true));
        truck->InitialSetPO(Ground(x, z), ZVector3(0.0f, 0.0f, 1.0f));
        return truck;
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            OptionsClock += static_cast<uint32_t>(Step * 1000.0f);
            ZMessageServer::GetInstance().Update(Step);
            ZSceneManager::GetInstance().Update(Step, false);
        }
    }
    // Runs frames until the condition holds; false when it does not within the limit.
    template <class Condition> static bool FramesUntil(Condition done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            Frames(1);
        }
        return done();
    }
    static bool IsUnitOf(uint32_t side, const ZEntity* entity) {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        for (int32_t i = 0; i < scene.GetNumPlayers(); ++i)
            if (ZPlayer* player = scene.GetPlayer(i); player->GetPlayerNumber() == side)
                return std::ranges::find(player->GetUnits(), entity) != player->GetUnits().end();
        return false;
    }

    struct AntiAircraft {
        ZCarEntity* Truck;
        ZControllEntity* Dome;
        RocketWeapon* Launcher;
    };
    // An anti-aircraft truck whose dome (turning a radian a second) holds its rocket launcher, and an enemy bunker
    // east of it.
    AntiAircraft AntiAircraftTruck() {
        ZCarEntity* truck = Truck(1, u"3", 20.0f, 20.0f);
        auto* dome = new ZControllEntity(ENTID_DOME);
        EXPECT_TRUE(dome->SetProperty(u"RotationSpeed", u"1", true));
        auto* launcher = new RocketWeapon;
        dome->AddChildren(launcher);
        launcher->Release();
        truck->GetChild(0)->AddChildren(dome);
        dome->Release();
        truck->AddWeapon(launcher);
        auto* enemy = AddUnit(new ZActiveEntity(ENTID_BUNKER), EnemySide, 102);
        enemy->InitialSetPO(Ground(50.0f, 20.0f), ZVector3(0.0f, 0.0f, 1.0f));
        enemy->FlagEnable(ZEF_VISIBLE);
        return {truck, dome, launcher};
    }
    // The dome's heading from the truck's front (+z), positive toward +x.
    static float DomeHeading(const ZControllEntity& dome) {
        return std::atan2(dome.GetOrientation().x, dome.GetOrientation().z);
    }

    ZTerrain* Terrain = nullptr;
    TruckAnimation* Animation = nullptr;
};

const std::vector<std::string> AntiAircraftLoad = {"Mesh_Truck_AA_bez_tockova_Layer2",
                                                   "Mesh_Truck_AA_bez_tockova_Layer3"};

TEST_F(SpecialTruckTest, AnAntiAircraftTruckTurnsItsDomeOnlyDeployedAndFoldsItBeforeItUndeploys) {
    const AntiAircraft aa = AntiAircraftTruck();
    ZCarEntity* truck = aa.Truck;
    ZControllEntity* dome = aa.Dome;
    RocketWeapon* launcher = aa.Launcher;
    const auto heading = [&] { return DomeHeading(*dome); };

    Frames(60);
    EXPECT_NEAR(heading(), 0.0f, 1e-4f) << "an undeployed truck does not aim";
    EXPECT_EQ(Animation->Calls, std::vector<std::string>{"stop"}) << "its deploy animation waits for the first deploy";
    truck->ProcessCommand(ZUC_DEPLOY);
    ASSERT_TRUE(FramesUntil([&] { return truck->GetDeploymentStatus() == ZDS_DEPLOYED; }, 40));
    EXPECT_EQ(Animation->Hidden, AntiAircraftLoad) << "the deployed truck stows its travelling load";
    EXPECT_TRUE(dome->IsDomeActive());
    ASSERT_TRUE(FramesUntil([&] { return std::fabs(heading() - Pi / 2.0f) < AimSlack; }, 200))
        << "the dome turns on the enemy to the east";

    launcher->InFlight = true;
    Animation->Calls.clear();
    truck->ProcessCommand(ZUC_UNDEPLOY);
    EXPECT_TRUE(truck->IsFoldingDome());
    ASSERT_TRUE(FramesUntil([&] { return std::fabs(heading()) < RestSlack; }, 80)) << "the dome turns back to rest";
    Frames(40);
    EXPECT_EQ(truck->GetDeploymentStatus(), ZDS_UNDEPLOYING) << "a rocket in flight holds the fold";
    EXPECT_EQ(Animation->Hidden, AntiAircraftLoad);
    launcher->InFlight = false;
    ASSERT_TRUE(FramesUntil([&] { return truck->GetDeploymentStatus() == ZDS_UNDEPLOYED; }, 40));
    EXPECT_EQ(Animation->Calls, (std::vector<std::string>{"show Mesh_Truck_AA_bez_tockova_Layer2",
                                                          "show Mesh_Truck_AA_bez_tockova_Layer3", "backward"}))
        << "the load shows again before the truck undeploys";
    EXPECT_FALSE(dome->IsDomeActive()) << "the folded dome is held at rest";
    EXPECT_FALSE(truck->IsDisabled()) << "the folded truck can still be selected and driven";

    truck->ProcessCommand(ZUC_DEPLOY);
    ASSERT_TRUE(FramesUntil([&] { return std::fabs(heading() - Pi / 2.0f) < AimSlack; }, 300))
        << "deployed again, the dome is active and aims again";
}

// With no rocket in flight only the dome holds the fold: the load shows and the fold starts once the dome has turned
// back to rest by itself, a quarter turn at a radian a second (about 31 frames), not before.
TEST_F(SpecialTruckTest, AnAntiAircraftTruckFoldsOnlyOnceItsDomeHasTurnedBackToRest) {
    const AntiAircraft aa = AntiAircraftTruck();
    aa.Truck->ProcessCommand(ZUC_DEPLOY);
    ASSERT_TRUE(FramesUntil([&] { return aa.Truck->GetDeploymentStatus() == ZDS_DEPLOYED; }, 40));
    ASSERT_TRUE(FramesUntil([&] { return std::fabs(DomeHeading(*aa.Dome) - Pi / 2.0f) < AimSlack; }, 200));

    Animation->Calls.clear();
    aa.Truck->ProcessCommand(ZUC_UNDEPLOY);
    ASSERT_TRUE(aa.Truck->IsFoldingDome());
    int frames = 0;
    float headingBefore = DomeHeading(*aa.Dome);
    for (; frames < 80 && Animation->Calls.empty(); ++frames) {
        headingBefore = DomeHeading(*aa.Dome);
        Frames(1);
    }
    ASSERT_FALSE(Animation->Calls.empty()) << "the truck folds";
    EXPECT_EQ(Animation->Calls.front(), "show Mesh_Truck_AA_bez_tockova_Layer2");
    EXPECT_GE(frames, 25) << "the fold waited for the dome's turn";
    EXPECT_LT(std::fabs(headingBefore), 2.0f * Step) << "the dome stood within two frames' turn of rest";
    EXPECT_EQ(aa.Truck->GetDeploymentStatus(), ZDS_UNDEPLOYING);
    ASSERT_TRUE(FramesUntil([&] { return aa.Truck->GetDeploymentStatus() == ZDS_UNDEPLOYED; }, 40));
}

TEST_F(SpecialTruckTest, ACarrierLaunchesItsHelicopterAndTakesADestroyedOneBackToLaunchItAgain) {
    ZCarEntity* carrier = Truck(1, u"1", 30.0f, 30.0f);
    auto* helicopter = new ZAirEntity;
    helicopter->SetObjID(EntityID(NeutralSide, 105));
    ZObject* carried = helicopter;
    carrier->SetProperty(u"CarriedEntity", &carried, true);
    helicopter->Release();
    ASSERT_EQ(carrier->GetCarriedEntity(), helicopter);
    const ZVector3 deck = carrier->GetPosition() + ZVector3(0.0f, 4.74f, -5.5f);

    Frames(20);
    EXPECT_FALSE(ZSceneManager::GetInstance().IsInScene(helicopter)) << "the helicopter rides on the truck";
    carrier->ProcessCommand(ZUC_DEPLOY);
    ASSERT_TRUE(FramesUntil([&] { return carrier->GetDeploymentStatus() == ZDS_DEPLOYED; }, 40));
    ASSERT_TRUE(carrier->IsLaunchingCarried());
    EXPECT_TRUE(IsUnitOf(LocalSide, helicopter)) << "launched as a unit of the carrier's side";
    EXPECT_TRUE(helicopter->IsFlagSet(ZEF_UNIT | ZEF_VISIBLE));
    EXPECT_FALSE(helicopter->IsFlagSet(ZEF_EFFECTS_SHOWN));
    EXPECT_EQ(Animation->Hidden, std::vector<std::string>{"Mesh_truck_vtol_ucav_Layer3"});
    EXPECT_NEAR(helicopter->GetPosition().x, deck.x, 1e-3f);
    EXPECT_NEAR(helicopter->GetPosition().z, deck.z, 1e-3f);
    EXPECT_NEAR(helicopter->GetPosition().y, deck.y, 0.2f) << "it starts on the deck";

    // Seven units up at 1.5 a second: about 4.7 s.
    ASSERT_TRUE(FramesUntil([&] { return !carrier->IsLaunchingCarried(); }, 120));
    EXPECT_NEAR(helicopter->GetPosition().y, deck.y + 7.0f, 1e-3f);
    EXPECT_TRUE(helicopter->IsFlagSet(ZEF_EFFECTS_SHOWN));
    EXPECT_EQ(carrier->GetDeploymentStatus(), ZDS_UNDEPLOYING) << "the launch ends the deploy";
    ASSERT_TRUE(FramesUntil([&] { return carrier->GetDeploymentStatus() == ZDS_UNDEPLOYED; }, 40));
    EXPECT_EQ(Animation->Calls.back(), "backward");

    carrier->ProcessCommand(ZUC_DEPLOY);
    EXPECT_EQ(carrier->GetDeploymentStatus(), ZDS_UNDEPLOYED) << "no second launch while the helicopter flies";

    auto* gunner = AddUnit(new ZActiveEntity(ENTID_BUNKER), EnemySide, 109);
    gunner->InitialSetPO(Ground(100.0f, 100.0f), ZVector3(0.0f, 0.0f, 1.0f));
    const _ZEUnitCommandData hit{
        gunner->GetObjID(), helicopter->GetPosition().x, 0.0f, helicopter->GetPosition().z, {}};
    ZSceneManager::GetInstance().KillEntity(helicopter, gunner, hit, true);
    ASSERT_TRUE(FramesUntil([&] { return helicopter->IsDead(); }, 200));
    Frames(200);
    carrier->ProcessCommand(ZUC_DEPLOY);
    ASSERT_EQ(carrier->GetDeploymentStatus(), ZDS_DEPLOYING);
    EXPECT_FALSE(helicopter->IsDead()) << "the destroyed helicopter comes back";
    EXPECT_FLOAT_EQ(helicopter->GetHealth(), 100.0f);
    EXPECT_EQ(helicopter->GetFlags() & (ZEF_UNIT | ZEF_VISIBLE | ZEF_EFFECTS_SHOWN), 0u);
    EXPECT_FALSE(IsUnitOf(LocalSide, helicopter)) << "back on the truck, out of the scene";
    EXPECT_TRUE(Animation->Hidden.empty()) << "the truck shows it on its deck again";
    ASSERT_TRUE(FramesUntil([&] { return carrier->IsLaunchingCarried(); }, 40));
    EXPECT_TRUE(IsUnitOf(LocalSide, helicopter)) << "and launches it again";
    ASSERT_TRUE(FramesUntil([&] { return !carrier->IsLaunchingCarried(); }, 120));
    EXPECT_NEAR(helicopter->GetPosition().y, deck.y + 7.0f, 1e-3f);
}

TEST_F(SpecialTruckTest, ADeployedUplinkAndPowerSourceCarryTheirOptionsToTheirTargets) {
    using Options = ZSpecialOptions;
    const auto option = [](int32_t which) -> const Options::SpecOptionData& {
        return Options::GetSpecOptionData()[static_cast<size_t>(which)];
    };
    const auto fire = [](int32_t which, const ZVector3& at) {
        Options::GetInstance().SelectSpecOption(which);
        Options::GetInstance().ActivateSpecialOption(at);
    };
    ZCarEntity* uplink = Truck(1, u"2", 20.0f, 20.0f);
    auto* weapon = new TestWeapon;
    uplink->AddChildren(weapon);
    weapon->Release();
    ZCarEntity* source = Truck(2, u"4", 20.0f, 40.0f);
    ASSERT_TRUE(source->SetProperty(u"PowerSource", u"T", true));
    auto* robot = AddUnit(new ZCarEntity, EnemySide, 103);
    robot->InitialSetPO(Ground(50.0f, 50.0f), ZVector3(0.0f, 0.0f, 1.0f));

    Frames(20);
    for (int32_t which : {7, 8, 9}) {
        EXPECT_LE(option(which).UsesLeft, 0) << "undeployed trucks offer nothing: " << which;
        EXPECT_EQ(option(which).Entity, 0u) << which;
    }
    uplink->ProcessCommand(ZUC_DEPLOY);
    source->ProcessCommand(ZUC_DEPLOY);
    ASSERT_TRUE(FramesUntil([&] { return option(7).UsesLeft > 0 && option(9).UsesLeft > 0; }, 40));
    EXPECT_EQ(option(8).Entity, uplink->GetObjID());
    EXPECT_EQ(option(9).Entity, source->GetObjID());

    fire(Options::SPECOPT_ROBOT_TAKEOVER, robot->GetPosition());
    ASSERT_TRUE(FramesUntil([&] { return SideOfObjID(robot->GetObjID()) == LocalSide; }, 6000 / 50))
        << "the robot by the target serves the local side once the delay is over";
    ASSERT_TRUE(FramesUntil([&] { return SideOfObjID(robot->GetObjID()) == EnemySide; }, 16000 / 50))
        << "and goes back twenty seconds after the firing";

    OptionsClock += 450000;
    Frames(1);
    ASSERT_EQ(option(8).State, Options::Ready);
    const ZVector3 point = Ground(10.0f, 55.0f);
    fire(Options::SPECOPT_SATCOM_ATTACK, point);
    ASSERT_TRUE(FramesUntil(
        [&] { return weapon->HasTarget && weapon->Target.Target == 0 && weapon->Target.Z == 55.0f; }, 6000 / 50))
        << "the uplink's weapon fires on the ground point";
    EXPECT_EQ(weapon->Target.X, 10.0f);

    fire(Options::SPECOPT_EMP, source->GetPosition());
    ASSERT_TRUE(FramesUntil([&] { return robot->IsDead(); }, 6000 / 50)) << "the pulse takes out the robot near it";
    EXPECT_TRUE(source->IsDead()) << "and burns out its source";
    EXPECT_FALSE(uplink->IsDead()) << "the own side's units are spared";
}

} // namespace
