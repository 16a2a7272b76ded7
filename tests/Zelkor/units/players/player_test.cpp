/*
 * Checks player activation through the exported game functions and the player manager. Players get
 * numbers in activation order, and a later activation by name, ignoring case, reuses the player
 * and keeps its number. A failing activation leaves the active player unchanged, and clearing
 * engine resources empties the scene and the players. The fixture sets up the class farm and game
 * players, then deletes the farm and scene singletons so that no state carries from one test to
 * the next.
 */
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/units/players/ZPlayerExports.h"
#include "Zelkor/units/players/ZPlayerManager.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/api/ZelkorExports.h"

#include <gtest/gtest.h>

namespace {

class PlayerActivationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZClassFarm::GetInstance().Init();
        ZelkorGamePlayerInit();
    }
    void TearDown() override {
        ZClassFarm::DeleteInstance();
        ZSceneManager::DeleteInstance();
    }
};

// Neutral, human and AI players take numbers 1, 2 and 3 in that order; the last one activated
// becomes the active player.
TEST_F(PlayerActivationTest, LevelPlayersGetSidesInActivationOrderAndKeepThem) {
    ASSERT_EQ(ZelkorGPActivatePlayer(u"Neutral", ZPK_NEUTRAL), 0);
    ASSERT_EQ(ZelkorGPActivatePlayer(u"US", ZPK_HUMAN), 0);
    ASSERT_EQ(ZelkorGPActivatePlayer(u"Afghan", ZPK_AI), 0);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    EXPECT_EQ(scene.GetNeutralPlayerNumber(), 1u);
    EXPECT_EQ(scene.GetLocalPlayerNumber(), 2u);
    EXPECT_EQ(scene.GetEnemyPlayerNumber(), 3u);
    ZPlayer* active = ZelkorGPGetActivePlayer();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->GetPlayerNumber(), 3u);
    EXPECT_EQ(active->GetKind(), ZPK_AI);
    EXPECT_EQ(ZelkorGPGetActivePlayerUniqueID(), active->GetObjID());

    // A second activation finds the player by name (without case) and keeps its side.
    ASSERT_EQ(ZelkorGPActivatePlayer(u"us", ZPK_HUMAN), 0);
    // Reactivating "us" makes the existing player active again without creating a fourth.
    EXPECT_EQ(ZelkorGPGetActivePlayer()->GetPlayerNumber(), 2u);
    EXPECT_EQ(ZClassFarm::GetInstance().GetObjectsCount(ZCLSID_PLAYER), 3);

    // Kind 7 fails with 0x80004005 and leaves the active player as it was.
    EXPECT_EQ(ZelkorGPActivatePlayer(u"Rebels", 7), static_cast<int32_t>(0x80004005u));
    EXPECT_EQ(ZelkorGPGetActivePlayer()->GetPlayerNumber(), 2u);
}

TEST_F(PlayerActivationTest, DestroyedManagerLeavesNoActivePlayer) {
    ASSERT_EQ(ZelkorGPActivatePlayer(u"US", ZPK_HUMAN), 0);
    ZClassFarm::GetInstance().Destroy();
    EXPECT_EQ(ZelkorGPGetActivePlayer(), nullptr);
    EXPECT_EQ(ZelkorGPActivatePlayer(u"US", ZPK_HUMAN), static_cast<int32_t>(0x80004005u));
}

TEST_F(PlayerActivationTest, ClearingTheEngineResourcesEmptiesTheSceneAndThePlayers) {
    ASSERT_EQ(ZelkorGPActivatePlayer(u"US", ZPK_HUMAN), 0);
    ZPlayer* us = ZelkorGPGetActivePlayer();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    scene.AddObject(us);
    auto* unit = new ZEntity(ENTID_HUMAN);
    // The ObjID carries the owner's player number from bit 9, which is how the unit ends up in
    // us's unit list.
    unit->SetObjID(ZCLSID_ENTITY | (us->GetPlayerNumber() << 9) | (1 << 12));
    unit->FlagEnable(ZEF_UNIT);
    scene.AddObject(unit);
    unit->Release();
    ASSERT_EQ(us->GetUnits().size(), 1u);

    EXPECT_EQ(ZelkorEngineClearResources(), 0);
    EXPECT_EQ(scene.GetNumPlayers(), 0);
    EXPECT_EQ(ZelkorGPGetActivePlayer(), nullptr);
    EXPECT_EQ(ZClassFarm::GetInstance().GetObjectsCount(ZCLSID_PLAYER), 0);
    EXPECT_EQ(ZelkorEngineRelease(), 0);
}

// Each created player is numbered in creation order, 1 to 3; kind 3 creates nothing, and info
// indices 3 and -1 both fail.
TEST(PlayerManager, KindTableAndCreationByKind) {
    ZPlayerManager manager;
    const uint32_t kinds[] = {ZPK_HUMAN, ZPK_AI, ZPK_NEUTRAL};
    for (uint32_t i = 0; i < 3; ++i) {
        ZPlayer* player = manager.ForbidenCreateObject(kinds[i]);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetPlayerNumber(), i + 1);
        player->Release();
    }
    EXPECT_EQ(manager.ForbidenCreateObject(3), nullptr);
    int32_t kind = -5;
    char16_t* name = nullptr;
    ASSERT_TRUE(manager.GetInfo(1, &kind, &name));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(std::u16string(name), u"Human controled player");
    EXPECT_FALSE(manager.GetInfo(3, &kind, &name));
    EXPECT_FALSE(manager.GetInfo(-1, &kind, &name));
}

} // namespace
