// The campaign's roster as the game loads it: every description from the made data folder through the entity manager,
// with its models through the importer plug-ins and its sounds, and not one line in the error log.
#include "tests/RenderEngine/Plugins/Geometry/AnimatedImportHost.h"
#include "tools/content/UnitRoster.h"

#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZEntityManager.h"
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
        for (const auto& [folder, kind] : {std::pair{"Models/", ZFSP_MODELS},
                                           {"Models/", ZFSP_X_MODELS},
                                           {"Entities/", ZFSP_ENTITIES},
                                           {"Sounds/", ZFSP_SOUNDS},
                                           {"Sounds/", ZFSP_SAMPLES}})
            Files.AddPath(Win::Utf8ToUtf16(std::string(GAME_DATA_DIR) + "/" + folder).c_str(), kind);
        ZScript::ErrorLog = Engine.ErrorLog;
        Host = std::make_unique<ZScript>(true);
        ZClassFarm& farm = ZClassFarm::GetInstance();
        EXPECT_TRUE(farm.RegisterManager(new ZEntityManager));
        EXPECT_TRUE(farm.RegisterManager(new ZSoundManager));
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
        // A weapon is drawn by its unit's model, a mine by its mark on the ground.
        const bool drawnByItself = !(type >= ENTID_GUN && type <= ENTID_ROCKET) && type != ENTID_LANDMINE;
        if (drawnByItself) {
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
