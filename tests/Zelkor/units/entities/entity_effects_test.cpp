// What entities leave and fire: a dead building's burned ground, a dying unit's effect and wreck decal, the big
// explosion of a wreck's removal, the effects of general entities' damage states, and a selected unit's blink.
#include "Zelkor/units/ZDamageTextures.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/ZEUnitCommandData.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZFStateMachine.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Win/Rand.h"
#include "tests/support/EngineMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The light range tells the fired copies of the test's effects apart.
constexpr float BigExplosion = 9.0f;
// Matches the light range filed for exp_effect_1 in SetUp; a dying unit with no burn effect of its
// own is expected to fire this one.
constexpr float SmallExplosion = 4.0f;
// Matches the light range set on the building's own transition effect in the damage-state test,
// not any effect filed in SetUp.
constexpr float StateSwitch = 6.0f;

// Builds on EntitySceneTest and adds what the effect tests read: nine damage textures loaded into
// ZDamageTextures, two named effects told apart by light range, and a camera set as the global
// one.
class EntityEffectsTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        // A fixed seed, so any random choices made by the code under test repeat from run to run.
        Win::SRand(11);
        ZClassFarm& farm = ZClassFarm::GetInstance();
        ASSERT_TRUE(farm.RegisterManager(ZTextureManager::GetInstancePtr()));
        ASSERT_TRUE(farm.RegisterManager(ZParticleSystemManager::GetInstancePtr()));
        // Three tables times indices 1 to 3 give nine textures, for example
        // "Damage_underbuilding_01.dds".
        for (const char* table : {"underbuilding", "underscenography", "undervehicles"})
            for (int i = 1; i <= 3; ++i) {
                char name[48];
                // %.2d pads the index to two digits, so 1 becomes "01".
                std::snprintf(name, sizeof name, "Damage_%s_%.2d.dds", table, i);
                auto* texture = new ZTexture;
                // Widens each ASCII byte into a char16_t, which is enough because the built names
                // are plain ASCII.
                texture->SetName(std::u16string(name, name + std::strlen(name)).c_str());
                // The texture is handed to the manager and not released here; the manager is
                // deleted in TearDown.
                ASSERT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(texture));
            }
        // Runs only after all nine textures are filed; the InTable checks below expect its tables
        // to hold them.
        ZDamageTextures::Load();
        // Light ranges 9 and 4 match BigExplosion and SmallExplosion, which is how Fired() tells
        // these two effects apart.
        FileEffect(u"exp_effect_big", u"9");
        FileEffect(u"exp_effect_1", u"4");
        // A camera above the middle of the scene, so that fired effects are in view.
        const D3DXVECTOR3 eye(100, 80, 40), at(100, 0, 100), up(0, 1, 0);
        // Uses the same eye and target as the view matrix below, so the camera's own position
        // agrees with the frustum built from it.
        Camera.SetPositionAndLookAt({100, 80, 40}, {100, 0, 100});
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtRH(&view, &eye, &at, &up);
        // The far plane is 250 units, which covers the scene around (100, 0, 100).
        D3DXMatrixPerspectiveFovRH(&projection, Camera.GetFOV(), Camera.GetAspect(), Camera.GetClipNear(), 250.0f);
        // Both the calculated and the updated frustum planes are set from the same matrices, so
        // either copy sees the fired effects in view.
        Camera.CalcFrustumPlanes(EngineMatrix(view), EngineMatrix(projection));
        Camera.UpdateFrustumPlanes(EngineMatrix(view), EngineMatrix(projection));
        Engine.Camera = &Camera;
        // Global points at the fixture's Engine only for this test; TearDown sets both pointers
        // back to null.
        Global = &Engine;
    }
    // The damage tables are released before the base teardown, and the singleton managers are
    // deleted after it, so each test starts with empty effect, decal and texture managers and
    // Fired() lists only its own effects.
    void TearDown() override {
        ZDamageTextures::Release();
        EntitySceneTest::TearDown();
        ZTextureManager::DeleteInstance();
        ZEffectManager::DeleteInstance();
        ZParticleQueue::DeleteInstance();
        ZDecalManager::DeleteInstance();
        Engine.Camera = nullptr;
        Global = nullptr;
    }
    // ASSERT_* in this void helper returns from the helper only, not from the calling SetUp.
    static void FileEffect(const char16_t* name, const char16_t* lightRange) {
        auto* effect = new ZParticleSystem;
        effect->SetName(name);
        ASSERT_TRUE(effect->SetProperty(u"LightRange", lightRange, true));
        ASSERT_TRUE(ZParticleSystemManager::GetInstance().ForbidenAddObject(effect));
    }
    // The light ranges of the running effects, in firing order.
    static std::vector<float> Fired() {
        std::vector<float> ranges;
        ZEffectManager& effects = ZEffectManager::GetInstance();
        // Walks the running effects by index, so the vector keeps the manager's order.
        for (int32_t i = 0; i < effects.GetRunningCount(); ++i)
            ranges.push_back(effects.GetRunning(i)->GetLightRange());
        return ranges;
    }
    // Returns false for a null texture as well as for one not found in any slot of that kind's
    // table.
    static bool InTable(const ZTexture* texture, ZDamageKind kind) {
        for (int32_t i = 0; i < ZDamageTextures::Count(kind); ++i)
            if (texture && ZDamageTextures::Get(kind, i) == texture)
                return true;
        return false;
    }
    // Sends a local message with an empty unit command payload; the payload points at a stack
    // object, so it stays valid only during HandleMessage. Returns what HandleMessage returns.
    static bool Send(ZEntity& entity, uint32_t code, uint32_t arg1) {
        _ZEUnitCommandData data{0, 0.0f, 0.0f, 0.0f, {}};
        ZMessagePacket packet{};
        packet.Code = code;
        packet.Arg1 = arg1;
        packet.Local = 1;
        // The packet carries the command data as raw bytes with its exact size.
        packet.Payload = reinterpret_cast<uint8_t*>(&data);
        packet.PayloadSize = sizeof data;
        return entity.HandleMessage(&packet);
    }

    ZGlobal Engine;
    ZCamera Camera;
};

// A building of that footprint (x by z, centred on its position) with no damage states of its own.
ZGeneralEntity* Building(float width, float length, const ZVector3& at) {
    auto* building = new ZGeneralEntity;
    // Every building made here gets the same neutral ID, so callers create and release them one at
    // a time.
    building->SetObjID(EntityID(NeutralSide, 40));
    EXPECT_TRUE(building->SetProperty(u"IsBuilding", u"T", true));
    // Relies on the entity's bounding volume being an axis-aligned box.
    auto* box = static_cast<ZBoundAABB*>(building->GetBoundingVolume());
    // Two corners span x from -width/2 to width/2, z from -length/2 to length/2, and height 0 to
    // 4.
    box->AddPoint(ZVector3(-width * 0.5f, 0.0f, -length * 0.5f));
    box->AddPoint(ZVector3(width * 0.5f, 4.0f, length * 0.5f));
    building->SetPosition(at);
    return building;
}

// The turn of a circular decal's texture, read from the texture coordinates one cell east of its centre.
float DecalAngle(const ZDecal& decal, float x, float z) {
    // Compares floats exactly, so it finds the vertex only when the grid puts one at x + 1 on the
    // centre's z.
    for (const ZVERTEXDECAL& v : decal.GetVertices())
        if (v.x == x + 1.0f && v.z == z)
            return std::atan2(v.v - 0.5f, v.u - 0.5f);
    // Returns 0 after recording the failure, so the caller's angle check still runs.
    ADD_FAILURE() << "no vertex east of the centre";
    return 0.0f;
}

} // namespace

// The radius is half the longer footprint side plus three: 11.5 by 10 gives 8.75, 20 by 6 gives
// 13, and a 10 by 10 square turned by a heading of (1, 0, 1) gives half its diagonal, 5 times the
// square root of 2, plus 3, about 10.07. The near-square cases take the UnderScenography table,
// while the elongated ones take UnderBuilding.
TEST_F(EntityEffectsTest, ADeadBuildingGetsBurnedGroundOfItsSize) {
    constexpr float Quarter = std::numbers::pi_v<float> / 4.0f;
    const struct Case {
        const char* Name;
        float Width, Length;
        ZVector3 Heading;
        ZDamageKind Table;
        float Radius, Angle;
    } cases[] = {
        {"square", 11.5f, 10, {0, 0, 1}, ZDamageKind::UnderScenography, 0.5f * 11.5f + 3.0f, 0.0f},
        {"wide", 20, 6, {0, 0, 1}, ZDamageKind::UnderBuilding, 13.0f, 0.0f},
        {"long", 6, 20, {0, 0, 1}, ZDamageKind::UnderBuilding, 13.0f, -2.0f * Quarter},
        {"turned square",
         10,
         10,
         {1, 0, 1},
         ZDamageKind::UnderScenography,
         0.5f * 10.0f * std::sqrt(2.0f) + 3.0f,
         Quarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ZVector3 at(100, 0, 100);
        ZGeneralEntity* building = Building(c.Width, c.Length, at);
        // Orientation is set before the position is set again, so the footprint is read with its
        // final heading.
        building->SetOrientation(c.Heading);
        building->SetPosition(at);
        // One update while standing, to show that burned ground comes only from death.
        building->Update(0.1f, nullptr);
        EXPECT_EQ(building->GetBurnDecal(), nullptr) << "standing buildings leave no burned ground";
        building->SetHealth(0.0f);
        // Zero health alone is not enough here; the ZEM_DESTROYED message is what makes IsDead
        // true.
        ASSERT_TRUE(Send(*building, ZEM_DESTROYED, 1));
        ASSERT_TRUE(building->IsDead());
        // The decal appears on the first update after death, not when the message is handled.
        building->Update(0.1f, nullptr);
        const ZDecal* decal = building->GetBurnDecal();
        ASSERT_NE(decal, nullptr);
        EXPECT_NEAR(decal->GetRadius(), c.Radius, 1e-3f);
        EXPECT_TRUE(InTable(decal->GetTexture(), c.Table));
        EXPECT_FALSE(decal->IsBatched()) << "the building draws it itself";
        // Absolute values are compared, so a turn either way passes; the long case expects a
        // quarter turn of -pi/2.
        EXPECT_NEAR(std::fabs(DecalAngle(*decal, at.x, at.z)), std::fabs(c.Angle), 1e-3f);
        building->Update(0.1f, nullptr);
        // Another update returns the same decal pointer rather than making a new one.
        EXPECT_EQ(building->GetBurnDecal(), decal) << "one decal for good";
        building->Release();
    }

    // Scenery that is not a building, and a building by the map's edge, stay without.
    ZGeneralEntity* tree = Building(2, 2, ZVector3(60, 0, 60));
    ASSERT_TRUE(tree->SetProperty(u"IsBuilding", u"F", true));
    // Placed near the map's edge at x = 505; dying there leaves no burned ground.
    ZGeneralEntity* edge = Building(10, 10, ZVector3(505, 0, 60));
    for (ZGeneralEntity* entity : {tree, edge}) {
        entity->SetHealth(0.0f);
        ASSERT_TRUE(Send(*entity, ZEM_DESTROYED, 1));
        entity->Update(0.1f, nullptr);
        EXPECT_EQ(entity->GetBurnDecal(), nullptr);
        entity->Release();
    }
}

TEST_F(EntityEffectsTest, DamageStatesFireTheirEffectsAndPlayTheStatesOwn) {
    // Light range 6 equals StateSwitch, the effect fired on each change of damage state.
    auto* switchEffect = new ZParticleSystem;
    ASSERT_TRUE(switchEffect->SetProperty(u"LightRange", u"6", true));
    // The ruined state burns: a particle system of its own, two units above the building's origin.
    auto* intact = new ZEntity;
    auto* ruin = new ZEntity;
    // The ruined state's fire has one emitter with a half-second life and sits two units above its
    // parent.
    auto* fire = new ZParticleSystem;
    auto* flame = new ZParticleEmiter;
    ASSERT_TRUE(flame->SetProperty(u"Life time", u"0.5", true));
    fire->AddEmiter(flame);
    flame->Release();
    fire->SetPosition(ZVector3(0, 2, 0));
    ruin->AddChildren(fire);
    fire->Release();

    ZGeneralEntity building;
    building.SetObjID(EntityID(NeutralSide, 41));
    std::vector<ZObject*> states{intact, ruin};
    std::vector<ZObject*> effects{switchEffect};
    // States and effects are passed as object vectors with the last argument false, unlike the
    // string properties set with true.
    building.SetProperty(u"TransitionEntities", &states, false);
    building.SetProperty(u"TransitionEffects", &effects, false);
    intact->Release();
    ruin->Release();
    switchEffect->Release();
    // A threshold of 50: health below it selects the ruined state, as health 30 and 100 show
    // below.
    ASSERT_TRUE(building.SetProperty(u"TransitionValues1", u"50", true));
    ASSERT_TRUE(building.SetProperty(u"NumberOfStates", u"1", true));
    building.SetPosition(ZVector3(100, 0, 100));

    // Before any damage the building stays in its first state, so nothing fires and the ruin's
    // fire is not playing.
    building.Update(0.1f, nullptr);
    EXPECT_TRUE(Fired().empty());
    EXPECT_NE(fire->GetState(), ZPS_PLAYING);

    building.SetHealth(30.0f);
    building.Update(0.1f, nullptr);
    EXPECT_EQ(Fired(), std::vector<float>{StateSwitch}) << "the switch into the ruined state";
    EXPECT_EQ(fire->GetState(), ZPS_PLAYING);
    // The world position is the building's (100, 0, 100) plus the fire's local (0, 2, 0).
    EXPECT_EQ(fire->GetPosition(), ZVector3(100, 2, 100)) << "at the building plus its own offset";

    building.SetHealth(100.0f);
    building.Update(0.1f, nullptr);
    // Going back to the intact state fires the same held effect a second time, so both entries
    // read 6.
    EXPECT_EQ(Fired(), (std::vector<float>{StateSwitch, StateSwitch})) << "a repair fires the effect held again";
    // Five seconds is well past the flame's 0.5 second life.
    fire->Update(5.0f, nullptr);
    EXPECT_NE(fire->GetState(), ZPS_PLAYING) << "the ruined state's fire stops";

    building.SetHealth(30.0f);
    building.Update(0.1f, nullptr);
    // Still (100, 2, 100) and not (100, 4, 100), so entering the state again does not add the
    // offset twice.
    EXPECT_EQ(fire->GetPosition(), ZVector3(100, 2, 100)) << "placed again without drifting";
}

TEST_F(EntityEffectsTest, ADyingUnitExplodesAndItsWreckGoesWithABigExplosion) {
    ZDecalManager& decals = ZDecalManager::GetInstance();
    for (bool ownBurnEffect : {false, true}) {
        SCOPED_TRACE(ownBurnEffect ? "with a burn effect" : "without");
        // Clears the first pass's effects so Fired() counts only this pass.
        ZEffectManager::GetInstance().StopAll();
        // IDs 1 and 2 keep the two passes' tanks apart.
        auto* tank = AddUnit(new ZActiveEntity(ENTID_TANK), EnemySide, ownBurnEffect ? 2 : 1);
        auto* box = static_cast<ZBoundAABB*>(tank->GetBoundingVolume());
        // A 4 by 6 footprint; half the longer side plus three gives the wreck radius 6 checked at
        // the end.
        box->AddPoint(ZVector3(-2, 0, -3));
        box->AddPoint(ZVector3(2, 2, 3));
        tank->InitialSetPO(ZVector3(100, 0, 100), ZVector3(0, 0, 1));
        if (ownBurnEffect) {
            auto* burn = new ZParticleSystem;
            // Light range 2 marks the unit's own burn effect, which the check below expects in
            // place of the small explosion.
            ASSERT_TRUE(burn->SetProperty(u"LightRange", u"2", true));
            ZObject* object = burn;
            tank->SetProperty(u"BurnEffect", &object, false);
            burn->Release();
        }
        const uint32_t wrecksBefore = decals.GetCount();
        ASSERT_TRUE(Send(*tank, ZEM_DESTROYED, 1));
        // A zero-length update after the message is enough to fire the death effect and lay the
        // wreck decal.
        tank->Update(0.0f, nullptr);
        EXPECT_EQ(Fired(), std::vector<float>{ownBurnEffect ? 2.0f : SmallExplosion});
        ASSERT_EQ(decals.GetCount(), wrecksBefore + 1) << "the wreck's ground decal";

        // The burned ground that a wreck may hold goes with it, once it has lain its fade time.
        ZDecalCircle circle;
        circle.X = 100;
        circle.Z = 100;
        circle.Radius = 4;
        // A burn decal at the tank's position with no texture, held by the tank so its removal can
        // be checked.
        tank->SetBurnDecal(decals.CreateDecal(circle, nullptr));
        // 200 steps of 0.5 s make 100 s, which is not yet the fade time; one more step below,
        // 100.5 s in all, is enough.
        for (int i = 0; i < 200; ++i)
            tank->Update(0.5f, nullptr);
        ASSERT_TRUE(Send(*tank, ZEM_REMOVE_WRECK, 0));
        // Only the death effect has run, so the refused removal fired nothing.
        EXPECT_EQ(Fired().size(), 1u) << "not before its fade time has passed";
        EXPECT_NE(tank->GetBurnDecal(), nullptr);
        tank->Update(0.5f, nullptr);
        ASSERT_TRUE(Send(*tank, ZEM_REMOVE_WRECK, 0));
        // The accepted removal fires the big explosion and drops the burn decal.
        EXPECT_EQ(Fired().back(), BigExplosion);
        EXPECT_EQ(tank->GetBurnDecal(), nullptr);
    }
    // Counts decals across every UnderVehicles texture: both passes' wreck decals remain after
    // removal, one each.
    size_t wrecks = 0;
    for (int32_t i = 0; i < ZDamageTextures::Count(ZDamageKind::UnderVehicles); ++i)
        for (const ZDecal* wreck : decals.GetDecals(ZDamageTextures::Get(ZDamageKind::UnderVehicles, i))) {
            EXPECT_FLOAT_EQ(wreck->GetRadius(), 6.0f) << "half the longer side plus three";
            ++wrecks;
        }
    EXPECT_EQ(wrecks, 2u);
}

namespace {

// A unit that heals with a looping operate effect.
class Medic : public ZActiveEntity {
public:
    // A bunker given a heal state, a heal speed of 50 and an operate effect whose single emitter
    // loops with a 0.3 s life.
    Medic() : ZActiveEntity(ENTID_BUNKER) {
        GetStateMachine()->AddStateDescription(ZFSM_HEAL, 0, ZFSMP_DEFAULT);
        EXPECT_TRUE(SetProperty(u"HealSpeed", u"50", true));
        auto* effect = new ZParticleSystem;
        auto* sparks = new ZParticleEmiter;
        EXPECT_TRUE(sparks->SetProperty(u"Loop", u"T", true));
        EXPECT_TRUE(sparks->SetProperty(u"Life time", u"0.3", true));
        effect->AddEmiter(sparks);
        sparks->Release();
        ZObject* object = effect;
        SetProperty(u"OperateEffect", &object, false);
        effect->Release();
    }
    void Heal(ZEntity* target) {
        SetHealTarget(target->GetObjID());
        // The heal state is set with order priority after the target is set.
        GetStateMachine()->SetState(ZFSM_HEAL, ZFSMP_ORDER);
    }
    // Relies on the operate effect being the particle system set in the constructor.
    ZParticleSystem* Effect() const { return static_cast<ZParticleSystem*>(GetOperateEffect()); }
};

} // namespace

TEST_F(EntityEffectsTest, HealingRunsTheOperateEffectWithTheHealerUntilTheTargetIsWhole) {
    Medic* medic = AddUnit(new Medic, LocalSide, 5);
    medic->InitialSetPO(ZVector3(100, 0, 100), ZVector3(0, 0, 1));
    auto* patient = AddUnit(new ZActiveEntity(ENTID_BUNKER), LocalSide, 6);
    // The patient stands three units from the medic and starts at 40 health.
    patient->InitialSetPO(ZVector3(103, 0, 100), ZVector3(0, 0, 1));
    patient->SetHealth(40.0f);
    EXPECT_TRUE(medic->Effect()->GetDetachedRun()) << "it runs without a parent node";

    medic->Heal(patient);
    medic->Update(0.1f, nullptr);
    // Two updates after the order are needed before the effect is checked as playing.
    medic->Update(0.1f, nullptr);
    EXPECT_EQ(medic->Effect()->GetState(), ZPS_PLAYING);
    medic->SetPosition(ZVector3(101, 0, 100));
    // After the move, one update places the effect at the healer's new position.
    medic->Update(0.1f, nullptr);
    EXPECT_EQ(medic->Effect()->GetPosition(), ZVector3(101, 0, 100)) << "it follows the healer";

    // At most 60 steps of 0.1 s, stopping as soon as the patient reaches 100.
    for (int i = 0; i < 60 && patient->GetHealth() < 100.0f; ++i)
        medic->Update(0.1f, nullptr);
    EXPECT_EQ(patient->GetHealth(), 100.0f);
    // Ten more steps, one second, let the looping effect wind down after healing ends.
    for (int i = 0; i < 10; ++i)
        medic->Update(0.1f, nullptr);
    EXPECT_EQ(medic->Effect()->GetState(), ZPS_FINISHED) << "stopped once the patient is whole";
}

TEST_F(EntityEffectsTest, LoadedEntitiesPickTheBurnedTextureOfTheirKindAndAWreckDrawsIt) {
    // Three building and four vehicle blend textures are filed on top of SetUp's nine.
    for (const auto& [table, count] : {std::pair{"buildings", 3}, std::pair{"vehicles", 4}})
        for (int i = 1; i <= count; ++i) {
            char name[48];
            std::snprintf(name, sizeof name, "Damage_%s_blend_%.2d.dds", table, i);
            auto* texture = new ZTexture;
            texture->SetName(std::u16string(name, name + std::strlen(name)).c_str());
            ASSERT_TRUE(ZTextureManager::GetInstance().ForbidenAddObject(texture));
        }
    // Load runs again after these are filed; the checks below expect the blend tables to hold
    // them.
    ZDamageTextures::Load();
    const struct Case {
        const char* Name;
        int32_t Type;
        bool Building;
        bool Vehicle;
    } cases[] = {
        {"scenery", ENTID_ENTITY, true, false},  {"a building", ENTID_GENERAL, true, false},
        {"a car", ENTID_CAR, false, true},       {"a tank", ENTID_TANK, false, true},
        {"a bunker", ENTID_BUNKER, false, true}, {"a soldier", ENTID_HUMAN, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the building case uses ZGeneralEntity; scenery is made here as a ZActiveEntity of
        // type ENTID_ENTITY.
        ZEntity* entity = c.Type == ENTID_GENERAL ? static_cast<ZEntity*>(new ZGeneralEntity(ENTID_GENERAL))
                                                  : new ZActiveEntity(c.Type);
        // ObjectLoaded is where the burned texture is picked by type.
        entity->ObjectLoaded();
        EXPECT_EQ(InTable(entity->GetBurnedTexture(), ZDamageKind::BuildingsBlend), c.Building);
        EXPECT_EQ(InTable(entity->GetBurnedTexture(), ZDamageKind::VehiclesBlend), c.Vehicle);
        if (!c.Building && !c.Vehicle) {
            EXPECT_EQ(entity->GetBurnedTexture(), nullptr);
        }
        entity->Release();
    }

    // The knocked-out looks: a wreck, and an empty carrier too badly hit to hold a crew, draw with their burned
    // texture in full; a whole one, a crewed one however hit, and an empty carrier at full health (a whole jeep
    // nobody is in, a bunker its gunners left) with none.
    const struct Look {
        const char* Name;
        int32_t Type;
        const char16_t* Capacity;
        float Health;
        bool Crewed;
        bool Burned;
    } looks[] = {
        {"standing scenery", ENTID_ENTITY, u"0", 100.0f, false, false},
        {"wrecked scenery", ENTID_ENTITY, u"0", 0.0f, false, true},
        {"a whole jeep nobody is in", ENTID_CAR, u"2", 100.0f, false, false},
        {"a whole bunker its gunners left", ENTID_BUNKER, u"2", 100.0f, false, false},
        {"a crewed jeep badly hit", ENTID_CAR, u"2", 10.0f, true, false},
        {"an empty jeep badly hit", ENTID_CAR, u"2", 10.0f, false, true},
        {"an emptied bunker badly hit", ENTID_BUNKER, u"2", 10.0f, false, true},
        {"a destroyed bunker", ENTID_BUNKER, u"2", 0.0f, false, true},
    };
    for (const Look& c : looks) {
        SCOPED_TRACE(c.Name);
        // Unlike the cases above, scenery here is a plain ZEntity.
        ZEntity* entity = c.Type == ENTID_ENTITY ? new ZEntity(ENTID_ENTITY) : new ZActiveEntity(c.Type);
        ASSERT_TRUE(entity->SetProperty(u"Capacity", c.Capacity, true));
        entity->FlagEnable(ZEF_VISIBLE);
        entity->ObjectLoaded();
        // Every look uses a type that was shown above to get a burned texture.
        ASSERT_NE(entity->GetBurnedTexture(), nullptr);
        // A crew member is made every pass but shipped only for the crewed look, and it is
        // released after the entity.
        auto* crew = new ZActiveEntity(ENTID_HUMAN);
        if (c.Crewed)
            entity->ShipMe(crew);
        entity->SetHealth(c.Health);
        (void)entity->Render(nullptr, nullptr);
        // The burn state is all or nothing: level 1 with the entity's texture when burned, level 0
        // with no texture otherwise.
        EXPECT_EQ(ZEntity::BurnLevel, c.Burned ? 1.0f : 0.0f);
        EXPECT_EQ(ZEntity::BurnedTexture, c.Burned ? entity->GetBurnedTexture() : nullptr);
        entity->Release();
        crew->Release();
    }
}

// A part that notes the blink of the look each of its draws is given.
class LookProbe : public ZNode {
public:
    // Records the blink factor of the look current at draw time and draws nothing.
    int32_t Render(ZRenderDevice*, ZMatrix4*) override {
        Blinks.push_back(ZEntityLook::Current().BlinkFactor);
        return 0;
    }
    std::vector<float> Blinks;
};

// A unit selected less than half a second ago blinks, fading from 1 to 0 over that half second: its parts draw with
// the blink, and what draws after it does not.
TEST_F(EntityEffectsTest, ASelectedUnitBlinksForHalfASecond) {
    auto* unit = AddUnit(new ZActiveEntity(ENTID_TANK), LocalSide, 1);
    unit->FlagEnable(ZEF_VISIBLE);
    auto* probe = new LookProbe;
    ASSERT_TRUE(unit->AddChildren(probe));
    probe->Release();
    const struct {
        bool Selected;
        float Time;
        float Blink;
    } cases[] = {{true, 0.0f, 1.0f}, {true, 0.1f, 0.8f}, {true, 0.4f, 0.2f}, {true, 0.5f, 0.0f}, {false, 0.1f, 0.0f}};
    for (const auto& c : cases) {
        if (c.Selected)
            unit->FlagEnable(ZEF_SELECTED);
        else
            unit->FlagDisable(ZEF_SELECTED);
        // The selection time is set directly, so each case reads the blink for that time without
        // waiting.
        unit->SetSelectionTime(c.Time);
        (void)unit->Render(nullptr, nullptr);
        ASSERT_FALSE(probe->Blinks.empty());
        EXPECT_FLOAT_EQ(probe->Blinks.back(), c.Blink) << c.Selected << " " << c.Time;
        // After the unit's draw, the current look is back to no blink.
        EXPECT_EQ(ZEntityLook::Current().BlinkFactor, 0.0f) << "the look is given back after the unit";
    }
    // One probe draw per render, so five in all.
    EXPECT_EQ(probe->Blinks.size(), std::size(cases));
}
