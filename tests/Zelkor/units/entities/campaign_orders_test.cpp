// The orders the campaign's briefings ask for, given as the player gives them to the units of the missions that
// need them: an engineer clears a spotted mine. Paths come from the grid path manager, run on this thread, in steps
// of 50 ms.
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/weapons/ZLandMine.h"
#include "tests/Zelkor/units/entities/campaign_level_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t Minute = 1200;

class CampaignOrdersTest : public CampaignLevelTest {
protected:
    static float Flat(const ZVector3& a, const ZVector3& b) { return ZVector3(a.x - b.x, 0.0f, a.z - b.z).Length(); }
    static bool Moving(ZEntity* unit) {
        const auto* mover = dynamic_cast<const ZMovableEntity*>(unit);
        return mover && mover->IsMoving();
    }
};

// Quarry Road: the engineer walks up to the mines on the road, which he spots on his way (the anti-personnel mine
// too, though the anti-vehicle one lies nearer), and is ordered with the panel's Demine button and a right click on
// a mine's mark: on the rim of the anti-vehicle mine's mark, and on the middle of the anti-personnel mine's. He lifts
// the mine within seconds of reaching it; its mark goes from the ground and the minimap (both draw only mines not yet
// lifted); he and the others stay unhurt, and the other mines stay.
TEST_F(CampaignOrdersTest, AnEngineerOrderedOntoASpottedMineLiftsIt) {
    const struct {
        const char* Name;
        float MineX, MineZ;
        float ClickX; // the click's offset along x from the mine
        float ApproachX, ApproachZ;
    } cases[] = {{"anti-vehicle mine, clicked on its mark's rim", 50.0f, 56.0f, 1.8f, 46.0f, 50.0f},
                 {"anti-personnel mine, clicked on its middle", 58.0f, 58.0f, 0.0f, 54.0f, 52.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        Load("Vardane - Quarry Road - Alpha.map");
        ZEntity* engineer = Named(u"squad_1");
        ASSERT_NE(engineer, nullptr);
        ASSERT_NE(dynamic_cast<ZActiveEntity*>(engineer)->GetAvailableCommands() & ZUC_DEMINE, 0u)
            << "the squad's engineer";
        ZLandMineManager& mines = ZLandMineManager::GetInstance();
        ZLandMine* mine = nullptr;
        for (int32_t i = 0; i < mines.GetMineCount(); ++i)
            if (Flat(mines.GetMineIndexed(i)->GetPosition(), ZVector3(c.MineX, 0.0f, c.MineZ)) < 1.0f)
                mine = mines.GetMineIndexed(i);
        ASSERT_NE(mine, nullptr);
        const std::vector<ZEntity*> squad = Player(LocalSide)->GetUnits();

        SelectOnly({engineer});
        RightClickAt(c.ApproachX, c.ApproachZ);
        ASSERT_LE(StepUntil([&] { return mine->IsVisible() && !Moving(engineer); }, Minute), Minute)
            << "the engineer spots the mine on his way; he stands at " << engineer->GetPosition().x << ", "
            << engineer->GetPosition().z << (engineer->IsDead() ? ", dead" : "") << ", the mine seen "
            << mine->IsVisible() << " removed " << mine->IsRemoved();
        ZMisc::SetDefaultAction(ZUC_DEMINE);
        RightClickAt(c.MineX + c.ClickX, c.MineZ);
        const int32_t steps = StepUntil([&] { return mine->IsRemoved(); }, Minute);
        ASSERT_LE(steps, Minute) << "the engineer stands " << Flat(engineer->GetPosition(), mine->GetPosition())
                                 << " from the mine";
        EXPECT_LE(steps, 400) << "a walk of a few metres and five seconds' work";
        EXPECT_LE(Flat(engineer->GetPosition(), mine->GetPosition()), 2.0f);
        for (ZEntity* unit : squad) {
            EXPECT_FALSE(unit->IsDead()) << Win::Utf16ToUtf8(unit->GetScriptName());
            EXPECT_EQ(unit->GetHealth(), 100.0f) << Win::Utf16ToUtf8(unit->GetScriptName());
        }
        int32_t left = 0;
        for (int32_t i = 0; i < mines.GetMineCount(); ++i)
            left += mines.GetMineIndexed(i)->IsRemoved() ? 0 : 1;
        EXPECT_EQ(left, mines.GetMineCount() - 1) << "the other mines lie where they were";
    }
}

} // namespace
