// The campaign's roster as the game loads it: every description from the made data folder through the entity manager,
// with its models through the importer plug-ins and its sounds, and not one line in the error log.
#include "tests/RenderEngine/Plugins/Geometry/AnimatedImportHost.h"
#include "tools/content/UnitRoster.h"

#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/scene/decals/ZBlastDecalObject.h"
#include "Zelkor/scene/effects/ZParticleEmiter.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"
#include "Zelkor/units/vehicles/ZControllEntity.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"

#include <array>
#include <memory>
#include <string>

namespace {

// The engine's managers of descriptions, models and sounds over the data folder that the content build made.
class RosterLoadTest : public AnimatedImportHost {
protected:
    RosterLoadTest() {
        // Only the data folder: LightWave objects are read from the first folder of their path kind.
        Files.RemovePaths();
        for (const auto& [folder, kind] : {std::pair{"Models/", ZFSP_MODELS},
                                           {"Models/", ZFSP_X_MODELS},
                                           {"Entities/", ZFSP_ENTITIES},
                                           {"Sounds/", ZFSP_SOUNDS},
                                           {"Sounds/", ZFSP_SAMPLES},
                                           {"Effects/", ZFSP_PARTICLE_SYSTEMS},
                                           {"Effects/", ZFSP_PARTICLE_EMITTERS},
                                           {"Effects/", ZFSP_BLAST_DECALS},
                                           {"Materials/", ZFSP_MATERIALS},
                                           {"Textures/", ZFSP_TEXTURES}})
            Files.AddPath(Win::Utf8ToUtf16(std::string(GAME_DATA_DIR) + "/" + folder).c_str(), kind);
        ZScript::ErrorLog = Engine.ErrorLog;
        Host = std::make_unique<ZScript>(true);
        ZClassFarm& farm = ZClassFarm::GetInstance();
        EXPECT_TRUE(farm.RegisterManager(new ZEntityManager));
        EXPECT_TRUE(farm.RegisterManager(new ZSoundManager));
        EXPECT_TRUE(farm.RegisterManager(new ZParticleSystemManager));
        EXPECT_TRUE(farm.RegisterManager(new ZParticleEmiterManager));
        EXPECT_TRUE(farm.RegisterManager(new ZBlastDecalManager));
        LogStart = Folder.Read("errors.log").size();
    }
    ~RosterLoadTest() override {
        Held.clear();
        ZClassFarm::DeleteInstance();
        Host.reset();
        ZScript::ErrorLog = nullptr;
    }

    // The description of that name, held by the test until it ends.
    ZEntity* Load(const std::string& name) {
        ZObject* object = ZClassFarm::GetInstance().GetObjectW(ZCLSID_ENTITY, Win::Utf8ToUtf16(name).c_str());
        auto* entity = dynamic_cast<ZEntity*>(object);
        if (entity)
            Held.emplace_back(entity);
        else if (object)
            object->Release();
        return entity;
    }
    std::string NewErrors() { return Folder.Read("errors.log").substr(LogStart); }
    static int32_t MeshCount(const ZEntity& entity) {
        int32_t meshes = 0;
        for (int32_t i = 0; i < entity.GetChildrenSize(); ++i)
            meshes += dynamic_cast<const ZMesh*>(entity.GetChild(i)) ? 1 : 0;
        return meshes;
    }

    struct Releaser {
        void operator()(ZObject* object) const { object->Release(); }
    };
    std::unique_ptr<ZScript> Host;
    std::vector<std::unique_ptr<ZEntity, Releaser>> Held;
    size_t LogStart = 0;
};

TEST_F(RosterLoadTest, EveryDescriptionLoadsWithItsModelsAndNoErrorLine) {
    for (const auto& [file, text] : RosterEntities()) {
        const std::string name = file.substr(0, file.size() - 4);
        SCOPED_TRACE(name);
        ZEntity* entity = Load(name);
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(std::u16string(entity->GetName()), Win::Utf8ToUtf16(name));
        const int32_t type = entity->GetEntityID();
        // A weapon is drawn by its unit's model, a mine by its mark on the ground; the strikes come from beyond the
        // map.
        const bool beyondTheMap = name == "Artillery" || name == "ALCM" || name == "LaserBomb" || name == "AirStrike";
        const bool drawnByItself =
            !(type >= ENTID_GUN && type <= ENTID_ROCKET) && type != ENTID_LANDMINE && !beyondTheMap;
        auto* general = dynamic_cast<ZGeneralEntity*>(entity);
        if (general && !general->GetTransitionEntities().empty()) {
            for (ZObject* state : general->GetTransitionEntities()) {
                ASSERT_NE(dynamic_cast<ZEntity*>(state), nullptr);
                EXPECT_GE(MeshCount(*dynamic_cast<ZEntity*>(state)), 1) << "each damage state drawn by a model";
            }
        } else if (drawnByItself) {
            EXPECT_GE(MeshCount(*entity), 1) << "drawn by a model";
        }
        EXPECT_EQ(NewErrors(), "");
    }
}

TEST_F(RosterLoadTest, UnitsAreOfTheirKindsAndCarryTheirWeapons) {
    const struct {
        const char* Name;
        int32_t Type;
        int32_t Weapons;
        uint32_t Commands; // the unit's own commands that must be offered
    } cases[] = {
        {"Rifleman", ENTID_HUMAN, 1, 0x4},
        {"Grenadier", ENTID_HUMAN, 1, 0x4},
        {"RocketSoldier", ENTID_HUMAN, 1, 0x4},
        {"Sniper", ENTID_HUMAN, 1, 0x4},
        {"Medic", ENTID_HUMAN, 1, 0x40},
        {"Deminer", ENTID_HUMAN, 1, 0x800},
        {"Jeep", ENTID_CAR, 1, 0x1},
        {"Tank", ENTID_TANK, 1, 0x4},
        {"RocketLauncher", ENTID_CAR, 1, 0x80000},
        {"RepairTruck", ENTID_CAR, 0, 0x80},
        {"HeliCarrierTruck", ENTID_CAR, 0, 0x20000},
        {"UplinkTruck", ENTID_CAR, 0, 0x20000},
        {"AntiAircraftTruck", ENTID_CAR, 1, 0x20000},
        {"PowerTruck", ENTID_CAR, 0, 0x20000},
        {"SentryTruck", ENTID_CAR, 1, 0x20000},
        {"Helicopter", ENTID_AIR, 1, 0x1},
        {"MiniHelicopter", ENTID_AIR, 1, 0x1},
        {"Bunker", ENTID_BUNKER, 1, 0x4},
        {"USA_DUZAV_Sentry_AT", ENTID_BUNKER, 1, 0x4},
        {"USA_DUZAV_Sentry_mortar", ENTID_BUNKER, 1, 0x4},
        {"USA_DUZAV_Sentry_cannon", ENTID_BUNKER, 1, 0x4},
        {"USA_DUZAV_UCAV", ENTID_AIR, 1, 0x1},
        {"Artillery", ENTID_BUNKER, 1, 0x4},
        {"ALCM", ENTID_BUNKER, 1, 0x4},
        {"LaserBomb", ENTID_BUNKER, 1, 0x4},
        {"AirStrike", ENTID_BUNKER, 1, 0x4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* unit = dynamic_cast<ZActiveEntity*>(Load(c.Name));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetEntityID(), c.Type);
        EXPECT_EQ(unit->GetWeaponsCount(), c.Weapons);
        EXPECT_EQ(unit->GetAvailableCommands() & c.Commands, c.Commands);
        EXPECT_GE(unit->GetHitPoints(), 2000u) << "on the thousands scale of the game's damage";
    }
    EXPECT_EQ(NewErrors(), "");
}

TEST_F(RosterLoadTest, VehiclesHaveTheTurningPartsTheirKindsAnimate) {
    // Counts of wheels, steering wheels, caterpillars, domes, vertical and horizontal propellers.
    const struct {
        const char* Name;
        std::array<int32_t, 6> Parts;
    } cases[] = {
        {"Jeep", {2, 2, 0, 1, 0, 0}},
        {"Tank", {0, 0, 2, 1, 0, 0}},
        {"RocketLauncher", {4, 2, 0, 1, 0, 0}},
        {"RepairTruck", {4, 2, 0, 0, 0, 0}},
        {"HeliCarrierTruck", {4, 2, 0, 0, 0, 0}},
        {"UplinkTruck", {4, 2, 0, 1, 0, 0}},
        {"AntiAircraftTruck", {4, 2, 0, 1, 0, 0}},
        {"PowerTruck", {4, 2, 0, 0, 0, 0}},
        {"SentryTruck", {4, 2, 0, 1, 0, 0}},
        {"Helicopter", {0, 0, 0, 0, 1, 1}},
        {"MiniHelicopter", {0, 0, 0, 0, 0, 1}},
    };
    const int32_t kinds[] = {ENTID_WHEEL, ENTID_STEERING_WHEEL,     ENTID_CATERPILLAR,
                             ENTID_DOME,  ENTID_VERTICAL_PROPELLER, ENTID_HORIZONTAL_PROPELLER};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ZEntity* vehicle = Load(c.Name);
        ASSERT_NE(vehicle, nullptr);
        std::array<int32_t, 6> found{};
        for (int32_t i = 0; i < vehicle->GetChildrenSize(); ++i) {
            auto* part = dynamic_cast<ZControllEntity*>(vehicle->GetChild(i));
            if (!part)
                continue;
            for (size_t k = 0; k < found.size(); ++k)
                found[k] += part->GetEntityID() == kinds[k] ? 1 : 0;
            EXPECT_GE(MeshCount(*part), 1) << "a part is drawn by its own model";
            // A wheel turns about its own axle: its model is centred on the part's origin.
            if (part->GetEntityID() == ENTID_WHEEL || part->GetEntityID() == ENTID_STEERING_WHEEL) {
                const auto* box = dynamic_cast<const ZBoundAABB*>(part->GetBoundingVolume());
                ASSERT_NE(box, nullptr);
                EXPECT_NEAR(box->CornerMax(false).y + box->CornerMin(false).y, 0.0f, 0.01f);
                EXPECT_NEAR(part->GetPosition().y, box->CornerMax(false).y, 0.03f) << "standing on the ground";
            }
        }
        EXPECT_EQ(found, c.Parts);
        uint32_t triangles = 0;
        for (int32_t i = 0; i < vehicle->GetChildrenSize(); ++i)
            if (auto* hull = dynamic_cast<ZMesh*>(vehicle->GetChild(i)))
                triangles += GeometryOf(*hull).Triangles;
        EXPECT_GT(triangles, 60u) << "a shape of its own, not a box";
        EXPECT_LT(triangles, 4000u) << "cheap enough for a column of vehicles";
    }
    EXPECT_EQ(NewErrors(), "");
}

TEST_F(RosterLoadTest, BuildingsAndSceneryShowTheirDamageAsTheirHealthFalls) {
    // The state shown at full health, below the damage threshold and when destroyed.
    const struct {
        const char* Name;
        uint32_t Whole, Hurt, Destroyed;
        uint32_t LeastTriangles;
    } cases[] = {{"House", 0, 1, 2, 40}, {"Barracks", 0, 1, 2, 40}, {"Depot", 0, 1, 2, 40},
                 {"Tower", 0, 1, 2, 40}, {"PineTree", 0, 0, 1, 20}, {"Fence", 0, 0, 1, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* structure = dynamic_cast<ZGeneralEntity*>(Load(c.Name));
        ASSERT_NE(structure, nullptr);
        for (const auto& [health, state] : {std::pair{100.0f, c.Whole}, {40.0f, c.Hurt}, {0.0f, c.Destroyed}}) {
            structure->SetHealth(health);
            structure->Update(0.0f, nullptr);
            EXPECT_EQ(structure->GetStateIndex(), state) << "at health " << health;
        }
        auto* intact = dynamic_cast<ZMesh*>(structure->GetTransitionMesh(0));
        ASSERT_NE(intact, nullptr);
        EXPECT_GE(GeometryOf(*intact).Triangles, c.LeastTriangles);
    }
    EXPECT_EQ(NewErrors(), "");
}

// Every unit a special option spawns or orders, under the name the engine asks for, carries the name and the line
// the panel shows for it.
TEST_F(RosterLoadTest, SpecialOptionUnitsCarryThePanelsTexts) {
    for (const char* name : {"USA_DUZAV_Sentry_AT", "USA_DUZAV_Sentry_mortar", "USA_DUZAV_Sentry_cannon",
                             "USA_DUZAV_UCAV", "Artillery", "ALCM", "LaserBomb", "AirStrike"}) {
        SCOPED_TRACE(name);
        ZEntity* unit = Load(name);
        ASSERT_NE(unit, nullptr);
        EXPECT_NE(std::u16string(unit->GetDescription()), u"");
        EXPECT_GT(std::u16string(unit->GetDetails()).size(), 20u);
    }
    EXPECT_EQ(NewErrors(), "");
}

TEST_F(RosterLoadTest, SpecialTrucksAreDeployableOfTheirTypes) {
    const char* trucks[] = {"HeliCarrierTruck", "UplinkTruck", "AntiAircraftTruck", "PowerTruck", "SentryTruck"};
    for (int32_t kind = 1; kind <= 5; ++kind) {
        SCOPED_TRACE(trucks[kind - 1]);
        auto* truck = dynamic_cast<ZActiveEntity*>(Load(trucks[kind - 1]));
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(int32_t(truck->GetSpecialTruckType()), kind);
        EXPECT_TRUE(truck->IsDeployable());
    }
}

TEST_F(RosterLoadTest, WeaponsFireAndStrikeWithTheirEffectsSoundsAndBlasts) {
    const struct {
        const char* Name;
        bool Fires;       // a firing effect with the shot's sound
        size_t HitBlasts; // blast kinds its hits leave
        bool HitSounds;
    } cases[] = {{"AssaultRifle", true, 0, false},     {"SniperRifle", true, 0, false},
                 {"BombsHandGrenade", false, 1, true}, {"AntiTankRocket", true, 1, true},
                 {"TankCannon", true, 1, true},        {"JeepMachineGun", true, 0, false},
                 {"RocketSalvo", true, 1, true},       {"FlakCannon", true, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* weapon = dynamic_cast<ZWeaponEntity*>(Load(c.Name));
        ASSERT_NE(weapon, nullptr);
        ZParticleSystem* fire = nullptr;
        for (int32_t i = 0; i < weapon->GetChildrenSize(); ++i)
            if (auto* effect = dynamic_cast<ZParticleSystem*>(weapon->GetChild(i)))
                fire = effect;
        EXPECT_EQ(fire != nullptr, c.Fires);
        if (fire) {
            EXPECT_GE(fire->GetEmiterCount(), 1);
            const auto* sounds = static_cast<const std::vector<ZObject*>*>(fire->GetPropertyValue(u"Sound"));
            ASSERT_NE(sounds, nullptr);
            ASSERT_EQ(sounds->size(), 1u);
            EXPECT_NE(dynamic_cast<ZSound*>(sounds->front()), nullptr);
        }
        ZParticleSystem* hit = weapon->GetGroundHitEffect();
        ASSERT_NE(hit, nullptr);
        EXPECT_NE(weapon->GetObjectHitEffect(), nullptr) << "what strikes a unit shows too";
        EXPECT_GE(hit->GetEmiterCount(), 1);
        const auto* blasts = static_cast<const std::vector<ZObject*>*>(hit->GetPropertyValue(u"Blasts"));
        ASSERT_NE(blasts, nullptr);
        ASSERT_EQ(blasts->size(), c.HitBlasts);
        for (ZObject* blast : *blasts)
            EXPECT_NE(dynamic_cast<ZBlastDecalObject*>(blast), nullptr);
        const auto* sounds = static_cast<const std::vector<ZObject*>*>(hit->GetPropertyValue(u"Sound"));
        EXPECT_EQ(sounds && !sounds->empty(), c.HitSounds);
    }
    EXPECT_EQ(NewErrors(), "");
}

TEST_F(RosterLoadTest, WeaponsAimAtWhatTheirKindsShoot) {
    const struct {
        const char* Name;
        bool Air, Ground;
    } cases[] = {{"FlakCannon", true, false},
                 {"RotaryGun", true, true},
                 {"TankCannon", false, true},
                 {"AssaultRifle", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* weapon = dynamic_cast<ZWeaponEntity*>(Load(c.Name));
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->CanAttackAir(), c.Air);
        const auto* ground = static_cast<const bool*>(weapon->GetPropertyValue(u"CanAttackGround"));
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(*ground, c.Ground);
    }
}

} // namespace
