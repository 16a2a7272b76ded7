// Water bodies of level files: the demo mission's river blocks ground units where its bed lies below the surface
// and leaves the way round open, also when the body itself cannot be built (no render device here), which must
// leave nothing behind on the movement grid for the level start's clearance maps to read.
#include "tests/Zelkor/level/level_fixture.h"

#include "Zelkor/level/ZLevelFiles.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/detours/NoviPathManager.h"

namespace {

class LevelWaterTest : public DemoLevelTest {
protected:
    void TearDown() override {
        NoviPathManager::DeleteInstance();
        DemoLevelTest::TearDown();
    }
};

} // namespace

TEST_F(LevelWaterTest, RiverBlocksGroundUnitsAndLeavesTheWayRoundOpen) {
    ASSERT_EQ(LoadLevelFiles(Level, LevelPath("Vardane - River Crossing - Alpha.map"), false), 0)
        << Win::Utf16ToUtf8(Level.LastError);
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    // The level start: the detour finder's clearance maps read every tile of the grid and its occupant.
    NoviPathManager& detours = NoviPathManager::GetInstance();
    detours.LoadFromZMap(terrain);
    const ZDynamicMap* grid = terrain->GetDynamicMap();
    const uint32_t soldier = EntityID(LocalSide, 1);
    const struct {
        int32_t X, Z;
        bool Blocked;
    } tiles[] = {
        {10, 32, true},   // mid-stream near the west edge
        {60, 32, true},   // mid-stream below the far bank
        {60, 29, true},   // near the south bank
        {60, 24, false},  // the south bank, above the surface
        {100, 32, false}, // the dry way round in the east
        {26, 18, false},  // beside the squad
        {40, 48, false},  // the far bank
    };
    for (const auto& tile : tiles) {
        EXPECT_EQ(grid->CantGoThere(tile.X, tile.Z, soldier, 0, false), tile.Blocked) << tile.X << ", " << tile.Z;
        EXPECT_EQ(detours.GetMap(0)->IsBlocked(tile.X, tile.Z, nullptr), tile.Blocked) << tile.X << ", " << tile.Z;
    }
}
