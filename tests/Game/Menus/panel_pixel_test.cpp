// The in-game panel that tools/content writes, drawn on a device with a selection of three units and then of one:
// the small icons, the order buttons the selection offers, and the single unit's picture and cut bars (the frames
// kept as BMPs).
#include "tests/Game/Menus/RecordingSelection.h"
#include "tests/Game/Menus/menu_pixel_fixture.h"
#include "tools/content/MenuDialogs.h"
#include "tools/content/PanelArt.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Platform/Win/WideString.h"

#include <memory>
#include <utility>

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
    EXPECT_COLOR_NEAR(At(units, 190, PanelTop + 12), kMenuButton, 8) << "the menu button, beside its text";
    for (const auto& [x, y] : {std::pair{20, PanelTop + 12}, {100, PanelTop + 80}, {170, PanelTop + 150}})
        EXPECT_NE(At(units, x, y), kMenuButton) << "the minimap's place stays free: " << x << "," << y;
    // The icons in the order of their numbers: the soldier's (1), the tank's (2), the plain mark (4); each with the
    // shape in its middle, its frame and a full health bar under it.
    EXPECT_COLOR_NEAR(At(units, 664, PanelTop + 24), PanelArt::IconShape, 12) << "the soldier's body";
    EXPECT_COLOR_NEAR(At(units, 645, PanelTop + 24), PanelArt::IconGround, 12) << "beside the soldier";
    EXPECT_COLOR_NEAR(At(units, 716, PanelTop + 26), PanelArt::IconShape, 12) << "the tank's hull";
    EXPECT_COLOR_NEAR(At(units, 768, PanelTop + 24), PanelArt::IconShape, 12) << "the third icon's mark";
    EXPECT_COLOR_NEAR(At(units, 664, PanelTop + 45), PanelArt::HealthyPart, 12) << "the first health bar";
    EXPECT_NE(At(units, 820, PanelTop + 24), PanelArt::IconGround) << "no fourth icon";
    EXPECT_COLOR_NEAR(At(units, 274, PanelTop + 12), kMenuButton, 8) << "the move button";
    EXPECT_NE(At(units, 336, PanelTop + 12), kMenuButton) << "no stop button: the selection cannot stop";

    ZActiveEntity* one = Unit(5);
    one->GetArmor() = 500;
    selection.Units = {one};
    Menus.ProcessEvent(0.0f);
    const auto unit = DrawAndKeep("ingame_panel_unit");
    EXPECT_COLOR_NEAR(At(unit, 688, PanelTop + 56), PanelArt::IconShape, 12) << "the unit's picture: its mark";
    EXPECT_COLOR_NEAR(At(unit, 650, PanelTop + 56), PanelArt::IconGround, 12) << "the unit's picture: its ground";
    EXPECT_COLOR_NEAR(At(unit, 848 + 40, PanelTop + 60), kMenuButton, 8) << "the armour bar's filled half";
    EXPECT_COLOR_NEAR(At(unit, 848 + 120, PanelTop + 60), kMenuField, 8) << "the armour bar's empty half";
}

} // namespace
