// The engine's level change on the central object without a render driver: the path thread it starts, the game
// state it gives back, and a level that cannot be read.
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/engine/ZelkorLevelExports.h"

#include "Platform/Win/Registry.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// The level change reads the player's skill level, so the profiles get a registry store of their own.
class LevelChangeTest : public ::testing::Test {
protected:
    void SetUp() override { Win::SetRegistryFolderForTests(Folder.Path("registry")); }
    void TearDown() override {
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
    }
    ScratchFolder Folder;
};

TEST_F(LevelChangeTest, EmptyNameStillStartsThePathThreadAndKeepsThePlayingState) {
    ZGameState::Set(ZGS_PLAYING);
    ASSERT_EQ(ZelkorEngineLoadLevel(u"", false), 0);
    EXPECT_TRUE(Zelkor::GetInstance().GetPathThread().IsRunning());
    EXPECT_EQ(ZGameState::Get(), ZGS_PLAYING);
    EXPECT_TRUE(Zelkor::GetInstance().GetPlayingStatus());
    // A second change stops the first thread before it starts its own.
    ASSERT_EQ(ZelkorEngineLoadLevel(u"", false), 0);
    EXPECT_TRUE(Zelkor::GetInstance().GetPathThread().IsRunning());
}

TEST_F(LevelChangeTest, LevelThatCannotBeReadLeavesTheLoadingStateAndNoPathThread) {
    ZGameState::Set(ZGS_MENU);
    EXPECT_EQ(ZelkorEngineLoadLevel(u"no/such/level.map", false), int32_t(0x80004005));
    EXPECT_EQ(ZGameState::Get(), ZGS_LOADING);
    EXPECT_FALSE(Zelkor::GetInstance().GetPathThread().IsRunning());
    EXPECT_FALSE(Zelkor::GetInstance().IsDrawingCursor());
}

} // namespace
