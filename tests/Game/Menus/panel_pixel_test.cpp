// The in-game panel that tools/content writes, drawn on a device with a selection of three units and then of one:
// the small icons, the order buttons the selection offers, and the single unit's picture and cut bars (the frames
// kept as BMPs).
#include "tests/Game/Menus/RecordingSelection.h"
#include "tests/Game/Menus/menu_pixel_fixture.h"
#include "tools/content/MenuDialogs.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Platform/Win/WideString.h"

#include <memory>

namespace {

constexpr int PanelTop = 592;

class PanelPixelTest : public MenuPixelTest {
protected:
    void TearDown() override {
        MenuPixelTest::TearDown();
        for (ZActiveEntity* unit : Units)
            unit->Release();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
    }
    ZActiveEntity* Unit(int32_t icon) {
        auto* unit = new ZActiveEntity(1);
        unit->SetProperty(u"GUI_ID", Win::Utf8ToUtf16(std::to_string(icon)).c_str(), false);
        Units.push_back(unit);
        return unit;
    }

    std::vector<ZActiveEntity*> Units;
};

TEST_F(PanelPixelTest, ShowsTheSmallIconsTheOfferedOrdersAndOneUnitsBars) {
    RecordingSelection selection;
    Menus.SetPanelSelection(&selection);
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    Menus.PlayLevel();
    selection.Units = {Unit(4), Unit(1), Unit(2)};
    selection.Commands = 0x1 | 0x4;
    Menus.ProcessEvent(0.0f);

    const auto units = DrawAndKeep("ingame_panel_units");
    EXPECT_COLOR_NEAR(At(units, 12, PanelTop + 12), kMenuButton, 8) << "the menu button, beside its text";
    EXPECT_COLOR_NEAR(At(units, 664, PanelTop + 24), kMenuButton, 8) << "the first small icon";
    EXPECT_COLOR_NEAR(At(units, 768, PanelTop + 24), kMenuButton, 8) << "the third small icon";
    EXPECT_NE(At(units, 820, PanelTop + 24), kMenuButton) << "no fourth icon";
    EXPECT_COLOR_NEAR(At(units, 140, PanelTop + 12), kMenuButton, 8) << "the move button";
    EXPECT_NE(At(units, 220, PanelTop + 12), kMenuButton) << "no stop button: the selection cannot stop";

    ZActiveEntity* one = Unit(5);
    one->GetArmor() = 500;
    selection.Units = {one};
    Menus.ProcessEvent(0.0f);
    const auto unit = DrawAndKeep("ingame_panel_unit");
    EXPECT_COLOR_NEAR(At(unit, 688, PanelTop + 56), kMenuButton, 8) << "the unit's picture";
    EXPECT_COLOR_NEAR(At(unit, 848 + 40, PanelTop + 60), kMenuButton, 8) << "the armour bar's filled half";
    EXPECT_COLOR_NEAR(At(unit, 848 + 120, PanelTop + 60), kMenuField, 8) << "the armour bar's empty half";
}

} // namespace
