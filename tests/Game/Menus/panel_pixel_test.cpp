// The in-game panel that tools/content writes, drawn on a device with a selection of three units and then of one:
// the small icons, the order buttons the selection offers, the single unit's picture and cut bars, and each kind of
// unit's own picture (the frames kept as BMPs).
#include "tests/Game/Menus/RecordingSelection.h"
#include "tests/Game/Menus/menu_pixel_fixture.h"
#include "tools/content/art/PanelArt.h"
#include "tools/content/art/UnitPictures.h"
#include "tools/content/dialogs/MenuDialogs.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/units/entities/ZActiveEntity.h"

#include "Platform/Win/WideString.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int PanelTop = 592;

// The special options' clock, which the satellite cool-down runs on.
uint32_t PanelClockNow = 0;
uint32_t PanelClock() {
    return PanelClockNow;
}

// A texel of the picture amid a patch of texels of that colour reaching `reach` texels each way, which the drawn
// picture shows whatever its scale and filter; (-1, -1) when there is none.
std::pair<int, int> PatchOf(int32_t picture, uint32_t colour, int reach = 1) {
    const std::vector<uint32_t> texels = UnitPicturePixels(picture);
    for (int y = reach; y + reach < PanelArt::IconHeight; ++y)
        for (int x = reach; x + reach < PanelArt::IconWidth; ++x) {
            bool whole = true;
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx)
                    whole = whole && texels[size_t((y + dy) * PanelArt::IconWidth + x + dx)] == colour;
            if (whole)
                return {x, y};
        }
    return {-1, -1};
}

// Where a texel of a picture drawn into a rectangle of the base screen shows.
std::pair<int, int> OnScreen(std::pair<int, int> texel, int left, int top, int width, int height) {
    return {left + (2 * texel.first + 1) * width / (2 * PanelArt::IconWidth),
            top + (2 * texel.second + 1) * height / (2 * PanelArt::IconHeight)};
}

class PanelPixelTest : public MenuPixelTest {
protected:
    void TearDown() override {
        MenuPixelTest::TearDown();
        for (ZActiveEntity* unit : Units)
            unit->Release();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
        ZGameState::Reset();
        ZSpecialOptions::DeleteInstance();
        ZSpecialOptions::SetClock(nullptr);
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
    // The icons in the order of their numbers: the rifleman's (1), the tank's (2), the bunker's (4); each shows its
    // own picture, its shapes and its ground, with a full health bar under it.
    const int32_t inOrder[] = {PanelArt::RiflemanPicture, PanelArt::TankPicture, PanelArt::BunkerPicture};
    for (int slot = 0; slot < 3; ++slot) {
        const int left = 640 + slot * 52, top = PanelTop + 8;
        // Drawn smaller than the picture on this screen: a thin shape's texels blend a little with their ground.
        const auto shape = OnScreen(PatchOf(inOrder[slot], PanelArt::IconShape), left, top, 48, 32);
        const auto ground = OnScreen(PatchOf(inOrder[slot], PanelArt::IconGround, 2), left, top, 48, 32);
        EXPECT_COLOR_NEAR(At(units, shape.first, shape.second), PanelArt::IconShape, 24) << "icon " << slot;
        EXPECT_COLOR_NEAR(At(units, ground.first, ground.second), PanelArt::IconGround, 12) << "icon " << slot;
    }
    EXPECT_COLOR_NEAR(At(units, 664, PanelTop + 45), PanelArt::HealthyPart, 12) << "the first health bar";
    EXPECT_NE(At(units, 820, PanelTop + 24), PanelArt::IconGround) << "no fourth icon";
    EXPECT_COLOR_NEAR(At(units, 274, PanelTop + 12), kMenuButton, 8) << "the move button";
    EXPECT_NE(At(units, 336, PanelTop + 12), kMenuButton) << "no stop button: the selection cannot stop";

    ZActiveEntity* one = Unit(PanelArt::GrenadierPicture);
    one->GetArmor() = 500;
    selection.Units = {one};
    Menus.ProcessEvent(0.0f);
    const auto unit = DrawAndKeep("ingame_panel_unit");
    const auto shape = OnScreen(PatchOf(PanelArt::GrenadierPicture, PanelArt::IconShape), 640, PanelTop + 8, 96, 96);
    const auto ground =
        OnScreen(PatchOf(PanelArt::GrenadierPicture, PanelArt::IconGround, 2), 640, PanelTop + 8, 96, 96);
    EXPECT_COLOR_NEAR(At(unit, shape.first, shape.second), PanelArt::IconShape, 12) << "the unit's picture: a shape";
    EXPECT_COLOR_NEAR(At(unit, ground.first, ground.second), PanelArt::IconGround, 12) << "the unit's picture: ground";
    EXPECT_COLOR_NEAR(At(unit, 848 + 40, PanelTop + 60), kMenuButton, 8) << "the armour bar's filled half";
    EXPECT_COLOR_NEAR(At(unit, 848 + 120, PanelTop + 60), kMenuField, 8) << "the armour bar's empty half";
}

// Two kinds of unit, selected one at a time, show two different pictures in the panel: the medic his red cross, the
// engineer his yellow tools, the rifleman neither.
TEST_F(PanelPixelTest, EachKindOfUnitShowsItsOwnPicture) {
    RecordingSelection selection;
    Menus.SetPanelSelection(&selection);
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    Menus.PlayLevel();
    const struct {
        const char* Name;
        int32_t Picture;
        bool Red, Yellow;
    } kinds[] = {{"medic", PanelArt::MedicPicture, true, false},
                 {"engineer", PanelArt::EngineerPicture, false, true},
                 {"rifleman", PanelArt::RiflemanPicture, false, false}};
    std::vector<std::vector<D3DCOLOR>> pictures;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.Name);
        selection.Units = {Unit(kind.Picture)};
        Menus.ProcessEvent(0.0f);
        const auto frame = DrawAndKeep(std::string("ingame_panel_") + kind.Name);
        std::vector<D3DCOLOR> picture;
        int red = 0, yellow = 0;
        for (int y = PanelTop + 8; y < PanelTop + 104; y += 2)
            for (int x = 640; x < 736; x += 2) {
                const D3DCOLOR pixel = At(frame, x, y);
                picture.push_back(pixel);
                red += ColorDistance(pixel, PanelArt::IconRed) <= 24;
                yellow += ColorDistance(pixel, PanelArt::IconYellow) <= 24;
            }
        EXPECT_EQ(red > 40, kind.Red) << red << " red pixels";
        EXPECT_EQ(yellow > 20, kind.Yellow) << yellow << " yellow pixels";
        pictures.push_back(std::move(picture));
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            size_t differing = 0;
            for (size_t i = 0; i < pictures[a].size(); ++i)
                differing += ColorDistance(pictures[a][i], pictures[b][i]) > 24;
            EXPECT_GT(differing, pictures[a].size() / 10) << kinds[a].Name << " and " << kinds[b].Name;
        }
}

// A mission's report shows who speaks, the headquarters' radio operator with his yellow headset, in its picture
// square beside the text, not an empty square of one colour.
TEST_F(PanelPixelTest, AReportShowsTheRadioOperatorBesideItsText) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    Menus.PlayLevel();
    Menus.AddReport(u"Well done. Now take your soldiers to the firing range.", 0);
    const auto frame = DrawAndKeep("report_picture");
    int yellow = 0, ground = 0;
    for (int y = 412; y < 508; y += 2)
        for (int x = 12; x < 108; x += 2) {
            yellow += ColorDistance(At(frame, x, y), PanelArt::IconYellow) <= 24;
            ground += ColorDistance(At(frame, x, y), PanelArt::IconGround) <= 12;
        }
    EXPECT_GT(yellow, 20) << "the headset";
    EXPECT_GT(ground, 200) << "the picture's ground";
    EXPECT_LT(ground, 48 * 48 * 9 / 10) << "more than the ground";
}

// A report's white text reads on every ground of the playfield: over snow and over sand, its letters stand out from
// the ground around them within the text's box, the brightest of its pixels far from the most.
TEST_F(PanelPixelTest, AReportsTextReadsOverSnowAndSand) {
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    Menus.PlayLevel();
    Menus.AddReport(u"The border patrol is coming down the road from the west. Hold the farm.", 0);
    const auto luminance = [](D3DCOLOR c) {
        return (299 * int(c >> 16 & 0xFF) + 587 * int(c >> 8 & 0xFF) + 114 * int(c & 0xFF)) / 1000;
    };
    const struct {
        const char* Name;
        D3DCOLOR Ground;
    } grounds[] = {{"snow", 0xFFF4F6F8}, {"sand", 0xFFC8A870}};
    for (const auto& ground : grounds) {
        SCOPED_TRACE(ground.Name);
        ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, ground.Ground, 1.0f, 0), D3D_OK);
        const auto frame = DrawOverAndKeep(std::string("report_over_") + ground.Name);
        // The text's box, 288 x 156 from (120, 412) on the base screen.
        std::vector<int> levels;
        for (int y = 412; y < 568; y += 2)
            for (int x = 120; x < 408; x += 2)
                levels.push_back(luminance(At(frame, x, y)));
        std::sort(levels.begin(), levels.end());
        const int letters = levels[levels.size() * 99 / 100], around = levels[levels.size() / 2];
        EXPECT_GE(letters, 200) << "the white letters";
        EXPECT_GE(letters - around, 100) << "letters of " << letters << " on a ground of " << around;
    }
}

// The satellite cool-down, fired and half run, shows its reload clock over its own button in the panel at the foot of
// the screen: the wipe covers the right half of the button, and nothing of it lies where the button stands
// within the panel counted from the screen's top (where it stayed, on the playfield, whatever the view showed).
TEST_F(PanelPixelTest, AReloadClockLiesOverItsButton) {
    ZSpecialOptions::SetClock(PanelClock);
    PanelClockNow = 1000;
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.Init();
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    Menus.PlayLevel();
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_SATCOM_COOLDOWN, 1000);
    options.SelectSpecOption(ZSpecialOptions::SPECOPT_SATCOM_COOLDOWN);
    options.ActivateSpecialOption(ZVector3(10.0f, 0.0f, 10.0f));
    PanelClockNow += 150000;
    options.Update(0.0f);
    const ZSpecialOptions::SpecOptionData& cooling =
        options.GetSpecOptionData()[ZSpecialOptions::SPECOPT_SATCOM_COOLDOWN];
    ASSERT_EQ(cooling.State, ZSpecialOptions::Running);
    Menus.UpdateSelectionList(true);
    Menus.ProcessEvent(0.0f);
    ASSERT_EQ(ZGameState::Get(), ZGS_PLAYING);

    const auto panel = DrawAndKeep("ingame_panel_cooling");
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    device_->BeginScene();
    GlimraUpdateAndRender();
    Menus.RenderProgressBar();
    device_->EndScene();
    const auto clock = ReadTarget();
    std::vector<uint32_t> rows(clock.begin(), clock.end());
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(rows.data()), width_, height_, width_ * 4);
    std::ofstream(std::filesystem::path("frames") / "ingame_panel_reload_clock.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));

    // The button stands 270 to 310 across and 112 to 142 down within the panel.
    const int buttonX = 302, buttonY = PanelTop + 122;
    EXPECT_GT(ColorDistance(At(clock, buttonX, buttonY), At(panel, buttonX, buttonY)), 24)
        << "the wipe over the button's right half";
    EXPECT_EQ(At(clock, 278, buttonY), At(panel, 278, buttonY)) << "the left half has run out";
    EXPECT_EQ(At(clock, buttonX, buttonY - PanelTop), At(panel, buttonX, buttonY - PanelTop))
        << "nothing on the playfield";
}

} // namespace
