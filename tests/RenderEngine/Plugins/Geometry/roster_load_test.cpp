// The campaign's roster as the game loads it: every description from the made data folder through the entity manager,
// with its models through the importer plug-ins and its sounds, and not one line in the error log.
#include "tests/RenderEngine/Plugins/Geometry/RosterHost.h"
#include "tools/content/art/PanelArt.h"
#include "tools/content/models/UnitRoster.h"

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
#include "Zelkor/units/vehicles/ZVehicleEntity.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"

#include "Platform/D3DX9/D3DX9Math.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using RosterLoadTest = RosterHost;

TEST_F(RosterLoadTest, EveryDescriptionLoadsWithItsModelsAndNoErrorLine) {
    for (const auto& [file, text] : RosterEntities()) {
        const std::string name = file.substr(0, file.size() - 4);
        SCOPED_TRACE(name);
        ZEntity* entity = Load(name);
        ASSERT_NE(entity, nullptr);
        // The file names its object, a unit of a kind by the kind's name in either dress; the manager files each
        // description under its file's name.
        const size_t objectName = text.find("Name = \"") + 8;
        EXPECT_EQ(std::u16string(entity->GetName()),
                  Win::Utf8ToUtf16(text.substr(objectName, text.find('"', objectName) - objectName)));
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
        {"Marine_Medic", ENTID_HUMAN, 1, 0x40},
        {"Marine_Engineer", ENTID_HUMAN, 1, 0x800},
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

// An aircraft fires from further than the ground units see: the anti-aircraft truck's radar sees it as far as the
// truck's guns reach, and an aircraft shot down falls instead of hovering abandoned for someone to board.
TEST_F(RosterLoadTest, TheAntiAircraftTrucksRadarReachesAsFarAsItsGunsAndAircraftFallWhenShotDown) {
    for (const char* name : {"AntiAircraftTruck", "VevedAntiAircraftTruck"}) {
        SCOPED_TRACE(name);
        auto* truck = dynamic_cast<ZActiveEntity*>(Load(name));
        ASSERT_NE(truck, nullptr);
        ASSERT_EQ(truck->GetWeaponsCount(), 1);
        EXPECT_GE(truck->GetViewingRange(), truck->GetWeapon(0)->GetMaxRange());
        auto* helicopter = dynamic_cast<ZActiveEntity*>(Load("Helicopter"));
        ASSERT_NE(helicopter, nullptr);
        EXPECT_GT(truck->GetViewingRange(), helicopter->GetViewingRange()) << "sees the helicopter first";
    }
    for (const char* name :
         {"Helicopter", "MiniHelicopter", "VevedHelicopter", "VevedMiniHelicopter", "USA_DUZAV_UCAV"}) {
        SCOPED_TRACE(name);
        auto* aircraft = dynamic_cast<ZVehicleEntity*>(Load(name));
        ASSERT_NE(aircraft, nullptr);
        EXPECT_FALSE(aircraft->IsCapturable());
    }
    auto* jeep = dynamic_cast<ZVehicleEntity*>(Load("Jeep"));
    ASSERT_NE(jeep, nullptr);
    EXPECT_TRUE(jeep->IsCapturable()) << "a ground vehicle is still abandoned for the other side to take";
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
        // A deployable truck's body carries its gun's turning part.
        std::vector<ZControllEntity*> parts;
        for (int32_t i = 0; i < vehicle->GetChildrenSize(); ++i) {
            auto* part = dynamic_cast<ZControllEntity*>(vehicle->GetChild(i));
            if (part && part->GetEntityID() == ENTID_CHASIS) {
                for (int32_t j = 0; j < part->GetChildrenSize(); ++j)
                    if (auto* carried = dynamic_cast<ZControllEntity*>(part->GetChild(j)))
                        parts.push_back(carried);
            } else if (part) {
                parts.push_back(part);
            }
        }
        for (ZControllEntity* part : parts) {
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

// Veved's medics and engineers, loaded by the files the levels name, are the descriptions of the sub-types that the
// selection by kind asks for, drawn by Veved's own models.
TEST_F(RosterLoadTest, VevedsMedicsAndEngineersAreTheSubTypesInVevedsDress) {
    const struct {
        const char* File;
        const char16_t* SubType;
        uint32_t Command;
    } cases[] = {{"VevedMedic", u"Marine_Medic", 0x40}, {"VevedDeminer", u"Marine_Engineer", 0x800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        auto* unit = dynamic_cast<ZActiveEntity*>(Load(c.File));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(std::u16string(unit->GetName()), c.SubType);
        EXPECT_EQ(unit->GetAvailableCommands() & c.Command, c.Command);
        ASSERT_EQ(MeshCount(*unit), 1);
        for (int32_t i = 0; i < unit->GetChildrenSize(); ++i) {
            if (const auto* mesh = dynamic_cast<const ZMesh*>(unit->GetChild(i))) {
                EXPECT_EQ(std::u16string(mesh->GetName()).rfind(u"veved_", 0), 0u) << "Veved's model";
            }
        }
        // A second placement hands out the same description.
        EXPECT_EQ(Load(c.File), unit);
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

// The lowest point of a deploy model as its frames stand posed, in the truck's frame: the legs' feet once they
// reach below the truck's bed.
float LowestPoint(const D3DXFRAME* frame, const D3DXMATRIX& parent) {
    float lowest = 1e9f;
    for (; frame; frame = frame->pFrameSibling) {
        D3DXMATRIX combined;
        D3DXMatrixMultiply(&combined, &frame->TransformationMatrix, &parent);
        for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
            ID3DXMesh* mesh = c->MeshData.pMesh;
            if (!mesh)
                continue;
            void* data = nullptr;
            if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data)))
                continue;
            const auto* bytes = static_cast<const uint8_t*>(data);
            for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
                D3DXVECTOR3 placed;
                const auto* local = reinterpret_cast<const D3DXVECTOR3*>(bytes + v * mesh->GetNumBytesPerVertex());
                D3DXVec3TransformCoord(&placed, local, &combined);
                lowest = std::min(lowest, placed.y);
            }
            mesh->UnlockVertexBuffer();
        }
        lowest = std::min(lowest, LowestPoint(frame->pFrameFirstChild, combined));
    }
    return lowest;
}

void MeshNames(const D3DXFRAME* frame, std::set<std::string>& names) {
    for (; frame; frame = frame->pFrameSibling) {
        for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
            if (c->Name)
                names.insert(c->Name);
        MeshNames(frame->pFrameFirstChild, names);
    }
}

// Every mesh layer the engine hides when a special truck deploys and shows again when it packs up lies in the
// truck's deploy model, which its body holds where the engine looks for it; the legs fold clear of the ground for
// the road and stand on it once the deploy has played, within the truck's deploy time; the anti-aircraft and sentry
// trucks' bodies carry the gun turret the deploy raises.
TEST_F(RosterLoadTest, DeployableTrucksHoldTheLayersTheirDeployHidesAndShows) {
    const struct {
        const char* Name;
        std::vector<std::string> Layers;
        bool Turret;
    } cases[] = {{"HeliCarrierTruck", {"Mesh_truck_vtol_ucav_Layer3"}, false},
                 {"UplinkTruck", {}, false},
                 {"AntiAircraftTruck", {"Mesh_Truck_AA_bez_tockova_Layer2", "Mesh_Truck_AA_bez_tockova_Layer3"}, true},
                 {"PowerTruck", {}, false},
                 {"SentryTruck", {"Mesh_ATparts_for_SENTRY_2"}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* truck = dynamic_cast<ZActiveEntity*>(Load(c.Name));
        ASSERT_NE(truck, nullptr);
        auto* deploy = dynamic_cast<ZAnimatedMesh*>(truck->GetAnimatedMesh());
        ASSERT_NE(deploy, nullptr) << "the deploy animation under the truck's body";
        std::set<std::string> names;
        MeshNames(deploy->GetRootFrame(), names);
        for (const std::string& layer : c.Layers)
            EXPECT_TRUE(names.count(layer)) << layer;

        auto* body = dynamic_cast<ZControllEntity*>(truck->GetChild(0));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetEntityID(), ENTID_CHASIS);
        bool turret = false;
        for (int32_t i = 0; i < body->GetChildrenSize(); ++i)
            if (auto* part = dynamic_cast<ZControllEntity*>(body->GetChild(i)))
                turret = turret || part->GetEntityID() == ENTID_DOME;
        EXPECT_EQ(turret, c.Turret);

        const auto* deployTime = static_cast<const float*>(truck->GetPropertyValue(u"DeployTime"));
        ASSERT_NE(deployTime, nullptr);
        ASSERT_GE(deploy->GetAnimIndex(u"Deploy"), 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        EXPECT_GT(LowestPoint(deploy->GetRootFrame(), identity), 0.5f) << "folded for the road";
        deploy->StartAnimation(false);
        deploy->GetController()->AdvanceTime(*deployTime, nullptr);
        EXPECT_NEAR(LowestPoint(deploy->GetRootFrame(), identity), 0.0f, 0.05f) << "standing on the ground";
        deploy->StartAnimation(true);
        deploy->GetController()->AdvanceTime(*deployTime, nullptr);
        EXPECT_GT(LowestPoint(deploy->GetRootFrame(), identity), 0.5f) << "folded again";
    }
    EXPECT_EQ(NewErrors(), "");
}

// Units enter a level as copies of their descriptions: a copy keeps its animated model, one of its own.
TEST_F(RosterLoadTest, CopiesOfUnitsKeepAnimatedModelsOfTheirOwn) {
    const auto animatedChild = [](const ZNode& node) -> ZAnimatedMesh* {
        for (int32_t i = 0; i < node.GetChildrenSize(); ++i)
            if (auto* mesh = dynamic_cast<ZAnimatedMesh*>(node.GetChild(i)))
                return mesh;
        return nullptr;
    };
    for (const char* name : {"Rifleman", "AntiAircraftTruck"}) {
        SCOPED_TRACE(name);
        ZEntity* original = Load(name);
        ASSERT_NE(original, nullptr);
        auto* copy = dynamic_cast<ZEntity*>(ZClassFarm::GetInstance().CloneObject(original, nullptr));
        ASSERT_NE(copy, nullptr);
        Held.emplace_back(copy);
        const bool soldier = copy->GetEntityID() == ENTID_HUMAN;
        ZAnimatedMesh* mesh = soldier ? animatedChild(*copy) : animatedChild(*copy->GetChild(0));
        ZAnimatedMesh* first = soldier ? animatedChild(*original) : animatedChild(*original->GetChild(0));
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(mesh, first);
        EXPECT_NE(mesh->GetController(), first->GetController());
        EXPECT_EQ(mesh->GetNumAnims(), first->GetNumAnims());
        EXPECT_GT(mesh->GetNumAnims(), 0);
    }
    EXPECT_EQ(NewErrors(), "");
}

// The panel shows each kind of unit with a picture of its own ("GUI_ID", a cell of the panel's picture sheet), the same
// in both dresses.
TEST_F(RosterLoadTest, EachKindOfUnitHasAPanelPictureOfItsOwn) {
    std::map<uint32_t, std::string> kinds;
    for (const char* unit : {"Rifleman",
                             "Grenadier",
                             "RocketSoldier",
                             "Sniper",
                             "Medic",
                             "Deminer",
                             "Jeep",
                             "Tank",
                             "RocketLauncher",
                             "RepairTruck",
                             "HeliCarrierTruck",
                             "UplinkTruck",
                             "AntiAircraftTruck",
                             "PowerTruck",
                             "SentryTruck",
                             "Helicopter",
                             "MiniHelicopter",
                             "Bunker",
                             "USA_DUZAV_Sentry_AT",
                             "USA_DUZAV_Sentry_mortar",
                             "USA_DUZAV_Sentry_cannon",
                             "USA_DUZAV_UCAV"}) {
        SCOPED_TRACE(unit);
        ZEntity* vardane = Load(SideUnitName(unit, Faction::Vardane));
        ZEntity* veved = Load(SideUnitName(unit, Faction::Veved));
        ASSERT_NE(vardane, nullptr);
        ASSERT_NE(veved, nullptr);
        const uint32_t picture = vardane->GetGUI_ID();
        EXPECT_GE(picture, 1u);
        EXPECT_LE(picture, uint32_t(PanelArt::LastUnitPicture));
        EXPECT_EQ(veved->GetGUI_ID(), picture);
        const auto [kind, added] = kinds.emplace(picture, unit);
        EXPECT_TRUE(added) << "the same picture as " << kind->second;
    }
}

// Each side's soldiers and vehicles wear that side's looks: Veved's descriptions are drawn wholly from Veved's
// models (parts, body and mounted guns too), its soldiers in Veved's uniform and helmet; Vardane's from none of them.
// Both sides' descriptions of a kind, which share the kind's name, are held side by side, each with its own looks.
TEST_F(RosterLoadTest, EachSideWearsItsOwnLooks) {
    for (const char* unit : {"Rifleman", "RocketSoldier", "Medic", "Tank", "Jeep", "AntiAircraftTruck",
                             "HeliCarrierTruck", "Helicopter", "Bunker"}) {
        for (const Faction side : {Faction::Vardane, Faction::Veved}) {
            const std::string name = SideUnitName(unit, side);
            SCOPED_TRACE(name);
            ZEntity* entity = Load(name);
            ASSERT_NE(entity, nullptr);
            EXPECT_EQ(entity->GetEntityID(), Load(SideUnitName(unit, Faction::Vardane))->GetEntityID());
            std::vector<std::string> names;
            DrawnFrom(*entity, names);
            ASSERT_FALSE(names.empty());
            std::set<std::string> veved;
            for (const std::string& drawn : names)
                if (drawn.find("veved") != std::string::npos)
                    veved.insert(drawn);
            if (side == Faction::Vardane) {
                EXPECT_TRUE(veved.empty());
            } else if (entity->GetEntityID() == ENTID_HUMAN) {
                for (const char* dressed : {"veved_troop_uniform", "veved_troop_helmet"})
                    EXPECT_TRUE(std::any_of(veved.begin(), veved.end(), [&](const std::string& drawn) {
                        return drawn.find(dressed) != std::string::npos;
                    })) << dressed;
            } else {
                for (const std::string& drawn : names)
                    EXPECT_NE(drawn.find("veved"), std::string::npos) << drawn;
            }
        }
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

// A helicopter carrier placed in a level, a copy of its description, carries a helicopter of its own in its side's
// dress to launch once deployed: the copy takes the helicopter of the file its description names.
TEST_F(RosterLoadTest, PlacedHelicopterCarriersCarryAHelicopterOfTheirSide) {
    for (const Faction side : {Faction::Vardane, Faction::Veved}) {
        SCOPED_TRACE(SideUnitName("HeliCarrierTruck", side));
        auto* truck = dynamic_cast<ZActiveEntity*>(Load(SideUnitName("HeliCarrierTruck", side)));
        ASSERT_NE(truck, nullptr);
        std::unique_ptr<ZEntity, Releaser> placed(
            dynamic_cast<ZEntity*>(ZClassFarm::GetInstance().CloneObject(truck, nullptr)));
        auto* carrier = dynamic_cast<ZActiveEntity*>(placed.get());
        ASSERT_NE(carrier, nullptr);
        ZActiveEntity* helicopter = carrier->GetCarriedEntity();
        ASSERT_NE(helicopter, nullptr);
        EXPECT_NE(helicopter, truck->GetCarriedEntity()) << "one of its own";
        std::vector<std::string> names;
        DrawnFrom(*helicopter, names);
        ASSERT_FALSE(names.empty());
        for (const std::string& drawn : names)
            EXPECT_EQ(drawn.find("veved") != std::string::npos, side == Faction::Veved) << drawn;
    }
    EXPECT_EQ(NewErrors(), "");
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
                 {"RocketSalvo", true, 1, true},       {"FlakCannon", true, 1, true},
                 {"SentryMortar", true, 1, true},      {"SentryRockets", true, 1, true}};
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
