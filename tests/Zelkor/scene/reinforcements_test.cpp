// Units placed on free ground: the deployment search, spawned units that each take free tiles of their own, and
// reinforcements that join the local side facing their goal, with a move order only when one is given.
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "tests/Zelkor/game/rules/rules_fixture.h"
#include "tests/Zelkor/scene/world/grid_occupants.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

class DeploymentTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        Ground = ZSceneManager::GetInstance().GetMap()->GetDynamicMap();
        ASSERT_NE(Ground, nullptr);
        ASSERT_TRUE(Ground->HasStorage());
    }
    // Marks the tiles of the square from (x0, z0) to (x1, z1), both included, as fixed obstacles.
    void Block(int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
        for (int32_t z = z0; z <= z1; ++z)
            for (int32_t x = x0; x <= x1; ++x)
                Ground->TileAt(x, z).Store(Ground->TileAt(x, z).Load() | ZTILE_FIXED_OBSTACLE);
    }
    // A unit with that footprint at (x, 0, z), not in the scene; the caller holds its reference.
    static RecordingEntity* Unit(int32_t typeCode, float width, float length, float x = 0.0f, float z = 0.0f) {
        auto* unit = new RecordingEntity(typeCode);
        unit->FlagEnable(ZEF_UNIT);
        unit->SetFootprint(width, length);
        unit->SetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return unit;
    }
    // The tiles that the deployment search tests for a unit at that point.
    struct Footprint {
        int32_t X, Z, W, L;
    };
    static Footprint FootprintAt(const ZEntity& unit, const ZVector3& at) {
        const int32_t w = int32_t(std::ceil(unit.GetWidth())) + 1;
        const int32_t l = int32_t(std::ceil(unit.GetLength())) + 1;
        return {int32_t(at.x - float(w / 2)), int32_t(at.z - float(l / 2)), w, l};
    }
    bool IsFree(const Footprint& f) const { return Ground->AreTilesEmpty(f.X, f.Z, f.W, f.L, false); }

    ZDynamicMap* Ground = nullptr;
};

} // namespace

// Free ground keeps the point; ground blocked around it moves the point onto free tiles; ground blocked beyond the
// search's reach leaves the point and answers false. Each block contains the one before.
TEST_F(DeploymentTest, DeployEntityMovesOntoFreeTilesOnly) {
    const struct {
        int32_t Block;
        bool Found;
        bool Moved;
    } cases[] = {{0, true, false}, {4, true, true}, {20, true, true}, {50, false, false}};
    RecordingEntity* unit = Unit(ENTID_TANK, 3.0f, 5.0f);
    for (const auto& c : cases) {
        if (c.Block > 0)
            Block(200 - c.Block, 200 - c.Block, 200 + c.Block, 200 + c.Block);
        ZVector3 at(200.5f, 0.0f, 200.5f);
        EXPECT_EQ(ZSceneManager::GetInstance().DeployEntity(unit, at, false), c.Found) << "block " << c.Block;
        EXPECT_EQ(at.x != 200.5f || at.z != 200.5f, c.Moved) << "block " << c.Block;
        if (c.Found) {
            EXPECT_TRUE(IsFree(FootprintAt(*unit, at))) << "block " << c.Block;
        }
    }
    unit->Release();
}

// Spawned units at one point each take free tiles that no other took; an aircraft flies at least 30 units up; a
// unit that finds no free ground is not added, and the waiting list is emptied either way.
TEST_F(DeploymentTest, SpawnedUnitsEachTakeFreeTilesOfTheirOwn) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    Block(150, 150, 154, 160);
    for (int32_t i = 0; i < 3; ++i) {
        RecordingEntity* tank = Unit(ENTID_TANK, 3.0f, 5.0f);
        tank->SetObjID(EntityID(LocalSide, uint32_t(10 + i)));
        scene.AddUnitForSpawn(tank);
        tank->Release();
    }
    RecordingEntity* aircraft = Unit(ENTID_AIR, 2.0f, 2.0f);
    aircraft->SetObjID(EntityID(LocalSide, 20));
    scene.AddUnitForSpawn(aircraft);
    aircraft->Release();
    scene.SpawnUnits(152.0f, 152.0f, LocalSide, true);
    EXPECT_EQ(scene.GetUnitsForSpawnCount(), 0);

    const std::vector<ZEntity*>& units = Player(LocalSide)->GetUnits();
    ASSERT_EQ(units.size(), 4u);
    std::vector<Footprint> taken;
    for (ZEntity* unit : units) {
        EXPECT_TRUE(unit->IsComputerCotrolled());
        if (unit->GetEntityID() == ENTID_AIR) {
            EXPECT_FLOAT_EQ(unit->GetPosition().y, 30.0f);
            continue;
        }
        const Footprint f = FootprintAt(*unit, unit->GetPosition());
        for (int32_t z = f.Z; z < f.Z + f.L; ++z)
            for (int32_t x = f.X; x < f.X + f.W; ++x)
                EXPECT_FALSE(Ground->GetTile(x, z).Load() & ZTILE_FIXED_OBSTACLE) << x << ", " << z;
        for (const Footprint& other : taken)
            EXPECT_TRUE(f.X + f.W <= other.X || other.X + other.W <= f.X || f.Z + f.L <= other.Z ||
                        other.Z + other.L <= f.Z)
                << "two spawned units share tiles";
        taken.push_back(f);
    }

    Block(300, 300, 400, 400);
    RecordingEntity* stranded = Unit(ENTID_TANK, 3.0f, 5.0f);
    scene.AddUnitForSpawn(stranded);
    stranded->Release();
    scene.SpawnUnits(350.0f, 350.0f, LocalSide, false);
    EXPECT_EQ(scene.GetUnitsForSpawnCount(), 0);
    EXPECT_EQ(Player(LocalSide)->GetUnits().size(), 4u);
}

// Called without a goal, reinforcements face the map's centre and get no order; with one they face it and are
// ordered to move there.
TEST_F(DeploymentTest, ReinforcementsJoinTheLocalSideFacingTheirGoal) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    RecordingEntity* first = Unit(ENTID_TANK, 3.0f, 5.0f, 10.0f, 10.0f);
    scene.AddReinforcement(first);
    scene.CallReinforcement(0.0f, 50.0f);
    EXPECT_EQ(scene.GetReinforcementCount(), 0);
    ASSERT_EQ(Player(LocalSide)->GetUnits().size(), 1u);
    EXPECT_EQ(first->GetObjID(), 22u + 512u * LocalSide);
    EXPECT_NEAR(first->GetOrientation().x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(first->GetOrientation().z, std::sqrt(0.5f), 1e-5f);

    RecordingEntity* second = Unit(ENTID_TANK, 3.0f, 5.0f, 60.0f, 10.0f);
    scene.AddReinforcement(second);
    scene.CallReinforcement(60.0f, 50.0f);
    EXPECT_EQ(second->GetObjID(), 22u + 512u * LocalSide + 4096u);
    EXPECT_NEAR(second->GetOrientation().z, 1.0f, 1e-5f);
    ZMessageServer::GetInstance().Update(0.0f);
    EXPECT_TRUE(first->Received.empty()) << "no goal, no order";
    ASSERT_EQ(second->Received.size(), 1u);
    EXPECT_EQ(second->Received[0].Code, uint32_t(ZEM_MOVE));
    EXPECT_FLOAT_EQ(second->Received[0].Data.X, 60.0f);
    EXPECT_FLOAT_EQ(second->Received[0].Data.Z, 50.0f);
    first->Release();
    second->Release();
}

// A unit of a side that no player has is not filed, whether it is added, spawned, called as a reinforcement or
// captured by that side; its footprint, stamped when it was placed, leaves the grid, so that no tile names it once
// its last reference is gone.
TEST_F(DeploymentTest, UnitsOfASideWithoutAPlayerLeaveNoTileNamingThem) {
    constexpr uint32_t NoPlayer = 6;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    const struct {
        const char* What;
        std::function<void(RecordingEntity*)> Add;
    } cases[] = {
        {"added", [&](RecordingEntity* unit) { scene.AddObject(unit); }},
        {"spawned",
         [&](RecordingEntity* unit) {
             scene.AddUnitForSpawn(unit);
             scene.SpawnUnits(100.5f, 100.5f, NoPlayer, false);
         }},
        {"called as a reinforcement",
         [&](RecordingEntity* unit) {
             scene.SetPlayerNumber(1, NoPlayer);
             scene.AddReinforcement(unit);
             scene.CallReinforcement(100.0f, 130.0f);
             scene.SetPlayerNumber(1, LocalSide);
         }},
        {"captured",
         [&](RecordingEntity* unit) {
             unit->SetObjID(EntityID(LocalSide, 31));
             scene.AddObject(unit);
             unit->Captured(int32_t(NoPlayer));
         }},
    };
    for (const auto& c : cases) {
        RecordingEntity* unit = Unit(ENTID_TANK, 3.0f, 5.0f);
        unit->SetObjID(EntityID(NoPlayer, 30));
        unit->InitialSetPO(ZVector3(100.5f, 0.0f, 100.5f), ZVector3(0.0f, 0.0f, 1.0f));
        ASSERT_GT(OccupiedTilesAround(100, 100, 6), 0) << c.What;
        c.Add(unit);
        EXPECT_FALSE(scene.IsInScene(unit)) << c.What;
        unit->Release();
        EXPECT_EQ(OccupiedTilesAround(100, 100, 6), 0) << c.What;
        EXPECT_EQ(TilesNamingEntitiesOutsideTheScene(), 0) << c.What;
    }
    EXPECT_TRUE(Player(LocalSide)->GetUnits().empty());
}
