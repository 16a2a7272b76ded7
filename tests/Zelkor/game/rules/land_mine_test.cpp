// Land mines: ids, types, the marks' fade, which units set a mine off and what that reports, removal by a kill
// report, the scene's lookup of mines and the mines' savegame records.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/messages/ZMessageServer.h"
#include "Zelkor/game/rules/ZGameServer.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/game/rules/ZRuleRecords.h"
#include "Zelkor/units/entities/ZEntityManager.h"
#include "tests/Zelkor/game/rules/rules_fixture.h"
#include "tests/Zelkor/units/entities/entity_fixture.h"
#include "Zelkor/units/entities/ZSaveRecord.h"
#include "tests/Zelkor/units/entities/record_io.h"

#include <gtest/gtest.h>

namespace {

// Points at the running fixture's Globals from SetUp until TearDown; CountGlobal writes through
// it, so the hook must not run outside a test.
std::vector<uint32_t>* GlobalMessages = nullptr;

// Installed as the message server's game-server hook: it records each global message's code, then
// hands the packet on to ZGameServer::DeliverGlobal so that the damage rules still run and the
// tests can see both what was posted and its effect.
bool CountGlobal(ZMessagePacket* packet) {
    GlobalMessages->push_back(packet->Code);
    return ZGameServer::DeliverGlobal(packet);
}

class LandMineTest : public EntitySceneTest {
protected:
    void SetUp() override {
        EntitySceneTest::SetUp();
        ASSERT_TRUE(ZClassFarm::GetInstance().RegisterManager(ZEntityManager::GetInstancePtr()));
        // A fresh manager: an earlier test in the process may have left one with its marks half faded.
        ZLandMineManager::DeleteInstance();
        // The fade direction is a class-level member, so it is reset here apart from the instance;
        // the fade test expects it back at 0 after a full cycle.
        ZLandMineManager::FadeDirection = 0;
        Globals.clear();
        // The list is emptied and re-attached before the hook is installed, so every case starts
        // with no recorded global messages.
        GlobalMessages = &Globals;
        ZMessageServer::GetInstance().SetGameServer(CountGlobal);
    }
    void TearDown() override {
        ZLandMineManager::DeleteInstance();
        ZGameServer::DeleteInstance();
        // TheEditorSetsNoMineOff turns this global on; left on, it would keep mines from going off
        // in every later test.
        ZGlobal::EditorMode = false;
        GlobalMessages = nullptr;
        EntitySceneTest::TearDown();
    }
    // Lets the case loops start each case with a new mine manager, game server, scene and message
    // list.
    void Restart() {
        TearDown();
        SetUp();
    }
    // A unit of the enemy side standing at (x, z), on the movement grid.
    RecordingEntity* UnitAt(int32_t typeCode, float x, float z) {
        // A 1 by 1 footprint at (x, z) puts the unit in one grid cell, which is what a mine's
        // position test looks for; the 1000 hit points are set before placement.
        auto* unit = AddUnit(new RecordingEntity(typeCode), EnemySide, 1);
        unit->SetFootprint(1.0f, 1.0f);
        unit->GetHitPoints() = 1000;
        unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(0.0f, 0.0f, 1.0f));
        return unit;
    }
    static ZLandMineManager& Mines() { return ZLandMineManager::GetInstance(); }
    std::vector<uint32_t> Globals;
};

TEST_F(LandMineTest, MinesTakeTheNeutralSideAndTheirIndexInTheirIds) {
    // Type 7 is refused, so four calls leave three mines and the mine at (40.5, 12.9) is at index
    // 2.
    Mines().AddMine(ZLMT_ANTIPERSONNEL, 10.0f, 10.0f);
    Mines().AddMine(7, 20.0f, 10.0f);
    Mines().AddMine(ZLMT_ANTIVEHICLE, 30.0f, 10.0f);
    Mines().AddMine(ZLMT_ANTIPERSONNEL, 40.5f, 12.9f);
    ASSERT_EQ(Mines().GetMineCount(), 3);
    ZLandMine* third = Mines().GetMineIndexed(2);
    // For index 2 the id is built as 2 × 8 = 16, ORed with the neutral side, shifted left by 9,
    // then ORed with 22.
    EXPECT_EQ(third->GetObjID(), ((NeutralSide | 2u * 8u) << 9) | 22u);
    EXPECT_EQ(third->GetDamage(), 1000.0f);
    EXPECT_EQ(third->GetRadius(), 10.0f);
    EXPECT_EQ(Mines().GetMineIndexed(1)->GetRadius(), 20.0f);
    float x = 0.0f, z = 0.0f;
    third->GetMinePosition(x, z);
    // The stored position is cut to whole cells: 40.5 becomes 40 and 12.9 becomes 12.
    EXPECT_EQ(x, 40.0f);
    EXPECT_EQ(z, 12.0f);
    EXPECT_EQ(Mines().GetMine(third->GetObjID()), third);

    // The scene finds a mine by its id; the object it hands back is released by the test.
    ZObject* found = ZSceneManager::GetInstance().GetObjectW(third->GetObjID());
    EXPECT_EQ(found, third);
    if (found)
        found->Release();
}

TEST_F(LandMineTest, TheMarksFadeBetweenHalfAndFullTogether) {
    const float steps[] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Each second moves the opacity by 0.23: 1 falls to 0.77 and 0.54, stops at the floor of 0.5,
    // then turns up to 0.73 and 0.96.
    const float expected[] = {0.77f, 0.54f, 0.5f, 0.73f, 0.96f};
    for (size_t i = 0; i < std::size(steps); ++i) {
        ASSERT_EQ(Mines().Update(steps[i]), 0);
        EXPECT_NEAR(Mines().GetOpacity(), expected[i], 1e-5f) << "step " << i;
    }
    // The next step would reach 1.19, so it stops at 1 and the fade direction returns to 0.
    ASSERT_EQ(Mines().Update(1.0f), 0);
    EXPECT_EQ(Mines().GetOpacity(), 1.0f);
    EXPECT_EQ(ZLandMineManager::FadeDirection, 0);
}

// Removed is whether one update marks the mine removed; Impact is whether a weapon impact is
// posted and the unit is hurt.
struct TriggerCase {
    const char* Name;
    ZLANDMINETYPE Mine;
    int32_t Unit;
    bool Deminer;
    bool Removed;
    bool Impact;
};

TEST_F(LandMineTest, OnlyTheRightUnitsSetAMineOff) {
    // A deminer on a car or tank clears the mine without a blast, but a bunker marked as a deminer
    // still sets it off; infantry leaves a vehicle mine untouched.
    const TriggerCase cases[] = {
        {"infantry on a personnel mine", ZLMT_ANTIPERSONNEL, ENTID_HUMAN, false, true, true},
        {"infantry on a vehicle mine", ZLMT_ANTIVEHICLE, ENTID_HUMAN, false, false, false},
        {"car on a vehicle mine", ZLMT_ANTIVEHICLE, ENTID_CAR, false, true, true},
        {"tank with a deminer", ZLMT_ANTIVEHICLE, ENTID_TANK, true, true, false},
        {"car with a deminer", ZLMT_ANTIPERSONNEL, ENTID_CAR, true, true, false},
        {"bunker marked as a deminer", ZLMT_ANTIPERSONNEL, ENTID_BUNKER, true, true, true},
    };
    for (const TriggerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        RecordingEntity* unit = UnitAt(c.Unit, 100.5f, 200.5f);
        unit->SetDeminer(c.Deminer);
        Mines().AddMine(c.Mine, 100.2f, 200.7f);
        ZLandMine* mine = Mines().GetMineIndexed(0);
        // The unit at (100.5, 200.5) and the mine, cut to (100, 200), share one cell.
        ASSERT_EQ(mine->TestPosition(), unit);
        ASSERT_EQ(Mines().Update(0.1f), 0);
        EXPECT_EQ(mine->IsRemoved(), c.Removed);
        // Posted messages are delivered only when the message server updates, so Globals is
        // checked after this call.
        ZMessageServer::GetInstance().Update(0.0f);
        EXPECT_EQ(Globals, c.Impact ? std::vector<uint32_t>{ZEM_WEAPON_IMPACT} : std::vector<uint32_t>{});
        // The game server takes the mine as the weapon, damages the unit and names the mine as the shooter.
        EXPECT_EQ(unit->GetHealth() < 100.0f, c.Impact);
        if (c.Impact) {
            ASSERT_FALSE(unit->Received.empty());
            EXPECT_EQ(unit->Received[0].Data.Target, mine->GetObjID());
        }
        // A mine goes off once.
        ASSERT_EQ(Mines().Update(0.1f), 0);
        ZMessageServer::GetInstance().Update(0.0f);
        EXPECT_LE(Globals.size(), 1u);
        Restart();
    }
}

TEST_F(LandMineTest, TheEditorSetsNoMineOff) {
    UnitAt(ENTID_CAR, 50.0f, 50.0f);
    Mines().AddMine(ZLMT_ANTIVEHICLE, 50.0f, 50.0f);
    ZGlobal::EditorMode = true;
    ASSERT_EQ(Mines().Update(0.1f), 0);
    EXPECT_FALSE(Mines().GetMineIndexed(0)->IsRemoved());
}

// A message other than ZEM_TARGET_HIT is handled and returns true with the mine kept;
// ZEM_TARGET_HIT returns false and marks the mine removed.
TEST_F(LandMineTest, AKillReportRemovesTheMine) {
    Mines().AddMine(ZLMT_ANTIPERSONNEL, 50.0f, 50.0f);
    ZLandMine* mine = Mines().GetMineIndexed(0);
    ZMessagePacket other{};
    other.Code = ZEM_MOVE;
    EXPECT_TRUE(mine->HandleMessage(&other));
    EXPECT_FALSE(mine->IsRemoved());
    ZMessagePacket hit{};
    hit.Code = ZEM_TARGET_HIT;
    EXPECT_FALSE(mine->HandleMessage(&hit));
    EXPECT_TRUE(mine->IsRemoved());
}

TEST_F(LandMineTest, TheSavedMinesReadBackAsTheyWereAndWriteTheSameBytes) {
    Mines().AddMine(ZLMT_ANTIPERSONNEL, 10.25f, 20.5f);
    Mines().AddMine(ZLMT_ANTIVEHICLE, 300.0f, 7.75f);
    Mines().GetMineIndexed(0)->SetVisible(true);
    Mines().GetMineIndexed(1)->SetRemoved(true);
    bool ok = false;
    const std::vector<uint8_t> bytes = WriteRecord([](void* file) { return Mines().SaveMines(file); }, &ok);
    ASSERT_TRUE(ok);
    // The save is a 4-byte count and then one fixed-size record per mine, removed mines included.
    ASSERT_EQ(bytes.size(), 4u + 2u * ZLandMineRecordSize);
    // Dropping the instance means the load fills a manager holding no mines, so the count of 2
    // comes only from the record.
    ZLandMineManager::DeleteInstance();

    RecordStream stream(bytes);
    ASSERT_TRUE(Mines().LoadMines(stream.Stream));
    ASSERT_EQ(Mines().GetMineCount(), 2);
    EXPECT_TRUE(Mines().GetMineIndexed(0)->IsVisible());
    EXPECT_FALSE(Mines().GetMineIndexed(0)->IsRemoved());
    EXPECT_TRUE(Mines().GetMineIndexed(1)->IsRemoved());
    EXPECT_EQ(Mines().GetMineIndexed(1)->GetType(), ZLMT_ANTIVEHICLE);
    EXPECT_EQ(WriteRecord([](void* file) { return Mines().SaveMines(file); }), bytes);
}

TEST_F(LandMineTest, BrokenMineListsAreRefused) {
    const ZLandMineRecord far{1e9f, 5.0f, 0, 0, 0};
    const std::vector<uint8_t> farMine =
        WriteRecord([&](void* file) { return ZSaveRecord::WriteI32(file, 1) && WriteLandMineRecord(file, far); });
    std::vector<uint8_t> shortMine = U32s({1, 0, 0});
    // The refused inputs are an empty stream, a count with its top bit set, a count of 1 followed
    // by two words, and a single mine whose x is 1e9.
    const std::vector<std::vector<uint8_t>> broken = {{}, U32s({0x80000000u}), shortMine, farMine};
    for (const std::vector<uint8_t>& data : broken) {
        RecordStream stream(data);
        EXPECT_FALSE(Mines().LoadMines(stream.Stream)) << data.size() << " bytes";
    }
}

} // namespace
