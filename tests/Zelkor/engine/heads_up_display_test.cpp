// What the heads-up display works out before drawing (timer lines, the dynamic-obstacle overlay and its
// quadrants), and the model preview's camera.
#include "Zelkor/engine/ZHeadsUpDisplay.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZDynamicMap.h"
#include "Zelkor/units/ZEntity.h"
#include "tests/support/StubRenderDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// At scale 1 each line spans x 774 to 1020. The first running option takes the bottom row, 668 to
// 684, and the next sits one line height higher, at 652 to 668. Times show minutes and seconds
// with the fraction dropped, so 75.9 gives 01:15 and 0.5 gives 00:00. At scale 1.25, 774 rounds up
// to 968 and 1020 becomes 1275.
TEST(HeadsUpDisplay, TimerLinesStackUpwardFromTheFirstRunningOption) {
    struct Line {
        const char16_t* Text;
        RECT Rect;
    };
    struct Case {
        const char* Name;
        std::optional<float> Satellite, Intelligence;
        float ScaleX, ScaleY;
        int32_t LineHeight;
        std::vector<Line> Lines;
    };
    const Case cases[] = {
        {"satellite alone", 75.9f, std::nullopt, 1.0f, 1.0f, 16, {{u"Satellite: 01:15", {774, 668, 1020, 684}}}},
        {"intelligence takes the first place",
         std::nullopt,
         5.0f,
         1.0f,
         1.0f,
         16,
         {{u"Intelligence: 00:05", {774, 668, 1020, 684}}}},
        {"both: intelligence one line higher",
         600.0f,
         0.5f,
         1.0f,
         1.0f,
         16,
         {{u"Satellite: 10:00", {774, 668, 1020, 684}}, {u"Intelligence: 00:00", {774, 652, 1020, 668}}}},
        {"scaled screen", 61.0f, std::nullopt, 1.25f, 1.5f, 19, {{u"Satellite: 01:01", {968, 642, 1275, 671}}}},
        {"neither", std::nullopt, std::nullopt, 1.0f, 1.0f, 16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto lines = ZHeadsUpDisplay::TimerLines(c.Satellite, c.Intelligence, c.ScaleX, c.ScaleY, c.LineHeight);
        ASSERT_EQ(lines.size(), c.Lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Text, c.Lines[i].Text);
            EXPECT_EQ(lines[i].Rect.left, c.Lines[i].Rect.left);
            EXPECT_EQ(lines[i].Rect.top, c.Lines[i].Rect.top);
            EXPECT_EQ(lines[i].Rect.right, c.Lines[i].Rect.right);
            EXPECT_EQ(lines[i].Rect.bottom, c.Lines[i].Rect.bottom);
        }
    }
}

// In the word, bit 26 marks a static obstacle, bit 23 lets through and bit 24 blocks, and the
// occupant's entity type changes the colour. Bit 23 alone changes nothing without an occupant, and
// when bits 23 and 24 are both set, the blocking bit decides.
TEST(HeadsUpDisplay, ObstacleTilesAreColouredByWhatStandsOnThem) {
    // In the table below, the ENTID_GENERAL entity plays the building and the ENTID_HUMAN entity
    // plays the soldier.
    ZEntity building(ENTID_GENERAL), soldier(ENTID_HUMAN);
    const struct {
        const char* Name;
        uint32_t Word;
        const ZEntity* Occupant;
        uint16_t Texel;
    } cases[] = {
        {"open ground", 0, nullptr, 0x6000},
        {"static obstacle", 1u << 26, nullptr, 0x6F00},
        {"lets-through bit without an occupant", 1u << 23, nullptr, 0x6000},
        {"building", 0, &building, 0xFFFF},
        {"soldier", 1u << 26, &soldier, 0x6FF0},
        {"lets through", 1u << 23, &soldier, 0xF0F0},
        {"blocks", 1u << 24, &building, 0xF00F},
        {"both bits: blocks decides", (1u << 23) | (1u << 24), &soldier, 0xF00F},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZHeadsUpDisplay::ObstacleTexel(c.Word, c.Occupant), c.Texel) << c.Name;
}

// The 128 by 128 grid lands in a 512 by 512 overlay, row by row at index y*512+x. Tile (5,6)
// therefore lands at 6*512+5, while the transposed index and any column past 128 stay open ground.
TEST(HeadsUpDisplay, TheOverlayCoversTheGridsTilesAndLeavesTheRestOpenGround) {
    ZDynamicMap grid(128, 128);
    ASSERT_TRUE(grid.PutStaticObstacle(5, 6));
    std::vector<uint16_t> texels;
    ZHeadsUpDisplay::ObstacleTexels(&grid, texels);
    ASSERT_EQ(texels.size(), 512u * 512u);
    EXPECT_EQ(texels[6 * 512 + 5], 0x6F00);
    EXPECT_EQ(texels[5 * 512 + 6], 0x6000);
    EXPECT_EQ(texels[10 * 512 + 200], 0x6000) << "beyond the grid's width";
    // A null grid refills the same vector with open ground, wiping out the obstacle written by the
    // previous call.
    ZHeadsUpDisplay::ObstacleTexels(nullptr, texels);
    EXPECT_EQ(texels[6 * 512 + 5], 0x6000);
}

// Quadrants 1 to 4 pick the top-left, top-right, bottom-left and bottom-right quarters. Any other
// value, such as 0, 5 or -1, picks the whole 512-square overlay.
TEST(HeadsUpDisplay, QuadrantsPickAQuarterOfTheOverlay) {
    const struct {
        int32_t Quadrant;
        ZRect Source;
    } cases[] = {{1, {0, 0, 255, 255}}, {2, {256, 0, 512, 256}}, {3, {0, 256, 256, 512}}, {4, {256, 256, 512, 512}},
                 {0, {0, 0, 512, 512}}, {5, {0, 0, 512, 512}},   {-1, {0, 0, 512, 512}}};
    for (const auto& c : cases) {
        const ZRect source = ZHeadsUpDisplay::ObstacleSource(c.Quadrant);
        EXPECT_EQ(source.left, c.Source.left) << c.Quadrant;
        EXPECT_EQ(source.top, c.Source.top) << c.Quadrant;
        EXPECT_EQ(source.right, c.Source.right) << c.Quadrant;
        EXPECT_EQ(source.bottom, c.Source.bottom) << c.Quadrant;
    }
}

// Records what the voice-text receiver and the menu overlay callbacks get. The lambdas below
// capture nothing, so they reach it as a global.
struct HandOver {
    const char16_t* Text = nullptr;
    uint32_t Colour = 0;
    int Calls = 0;
    int Overlays = 0;
};
HandOver Seen;

// The voice text goes to the menus only in playing frames outside the editor that have a text to show; the menus'
// progress-bar overlays are drawn while a mission runs or is paused.
TEST(HeadsUpDisplay, PlayingFramesHandTheVoiceTextOverAndMissionFramesDrawTheOverlays) {
    struct Case {
        int32_t State;
        bool Editor;
        const char16_t* Text;
        bool Display;
        bool HandsOver;
        bool Overlay;
    };
    // Only the first row hands the text over, because an empty text, display off, editor mode or a
    // non-playing state each stops it. The overlay depends on the state alone: it is drawn in
    // ZGS_PLAYING and ZGS_MENU_IN_GAME but not in ZGS_MENU or ZGS_LOADING.
    const Case cases[] = {
        {ZGS_PLAYING, false, u"attack", true, true, true},       {ZGS_PLAYING, false, u"", true, false, true},
        {ZGS_PLAYING, false, u"attack", false, false, true},     {ZGS_PLAYING, true, u"attack", true, false, true},
        {ZGS_MENU_IN_GAME, false, u"attack", true, false, true}, {ZGS_MENU, false, u"attack", true, false, false},
        {ZGS_LOADING, false, u"attack", true, false, false},
    };
    Zelkor& engine = Zelkor::GetInstance();
    EXPECT_EQ(engine.GetVoiceTextColor(), 0xFFFFFFFFu) << "white until a command colours it";
    Zelkor::SetVoiceTextReceiver([](const char16_t* text, uint32_t colour) {
        Seen.Text = text;
        Seen.Colour = colour;
        ++Seen.Calls;
    });
    Zelkor::SetMenuOverlay([] { ++Seen.Overlays; });
    for (const Case& c : cases) {
        // Clearing Seen before each case makes the counts cover a single RenderHUD call.
        Seen = {};
        ZGlobal::EditorMode = c.Editor;
        ZelkorSetGameState(c.State);
        ZelkorSetOutputString(c.Text);
        ZelkorEngineDisplayVoice(c.Display);
        // The colour is set after the text and the display flag, and the receiver must get it
        // unchanged.
        ZelkorSetVoiceTextColor(0xFF00FF00);
        EXPECT_EQ(engine.RenderHUD(), 0);
        EXPECT_EQ(Seen.Calls, c.HandsOver ? 1 : 0) << c.State << " " << c.Editor << " " << c.Display;
        if (c.HandsOver) {
            EXPECT_EQ(Seen.Text, engine.GetOutputString()) << "the central object's own string, not a copy";
            EXPECT_EQ(Seen.Colour, 0xFF00FF00u);
        }
        EXPECT_EQ(Seen.Overlays, c.Overlay ? 1 : 0) << c.State;
    }
    // Removes the callbacks and resets editor mode, the game state and the engine, so that later
    // tests start from defaults.
    Zelkor::SetVoiceTextReceiver(nullptr);
    Zelkor::SetMenuOverlay(nullptr);
    ZGlobal::EditorMode = false;
    ZGameState::Reset();
    ZelkorEngineRelease();
}

// Without a device no font can be made: the handle stays -1 instead of naming no font for good, so that a later
// start-up step, frame or hover makes it.
TEST(ToolTip, NoFontIsKeptWhenNoneCanBeMade) {
    // Setting the scale is one of the steps that would make the font. Without a device it must
    // leave the handle at -1 and the line height at 0.
    ZelkorGUISetScaleFactor(1.0f, 1.0f);
    EXPECT_EQ(Zelkor::GetInstance().GetTooltipFont(), -1);
    EXPECT_EQ(Zelkor::GetInstance().GetTooltipLineHeight(), 0);
    ZelkorEngineRelease();
}

// A device that records the viewports it is given and answers the last one.
class ViewportDevice : public TestSupport::StubRenderDevice {
public:
    ViewportDevice() : StubRenderDevice(nullptr) {}
    int32_t GetViewport(uint32_t* x, uint32_t* y, uint32_t* width, uint32_t* height) override {
        *x = Viewport[0], *y = Viewport[1], *width = Viewport[2], *height = Viewport[3];
        return 0;
    }
    int32_t SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height) override {
        Viewport[0] = x, Viewport[1] = y, Viewport[2] = width, Viewport[3] = height;
        return 0;
    }
    int32_t SetViewTransform(ZCamera* camera) override {
        ViewCamera = camera;
        return 0;
    }
    // It starts as a full 1024 by 768 screen, so the test can check that the preview puts it back.
    uint32_t Viewport[4] = {0, 0, 1024, 768};
    ZCamera* ViewCamera = nullptr;
};

// A node bounded by a box that notes the camera and viewport it is drawn with.
class PreviewNode : public ZNode {
public:
    // The box becomes the node's bound volume, and the preview frames its camera from that volume.
    PreviewNode(const ZVector3& min, const ZVector3& max, ViewportDevice& device) : Box(min, max), Device(device) {
        BoundVolume = &Box;
    }
    // Copies the global camera and the device's viewport at draw time, because the preview
    // restores both before returning.
    int32_t Render(ZRenderDevice*, ZMatrix4*) override {
        ++Draws;
        SeenEye = Global->Camera->GetPosition();
        SeenLookAt = Global->Camera->GetLookAt();
        SeenViewCamera = Device.ViewCamera == Global->Camera;
        std::copy(Device.Viewport, Device.Viewport + 4, SeenViewport);
        return 0;
    }
    ZBoundAABB Box;
    ViewportDevice& Device;
    int Draws = 0;
    ZVector3 SeenEye, SeenLookAt;
    bool SeenViewCamera = false;
    uint32_t SeenViewport[4] = {};
};

TEST(ModelPreview, ACameraOfItsOwnFramesTheNodeAndTheFrameIsLeftAsItWas) {
    Zelkor::GetInstance();
    ViewportDevice device;
    ZCamera game;
    Global->RenderDevice = &device;
    Global->Camera = &game;
    PreviewNode cube(ZVector3(-1, -1, -1), ZVector3(1, 1, 1), device);
    ZRect rect(100, 50, 300, 200);
    EXPECT_EQ(ZelkorRenderModelInRect(&rect, &cube), 0);
    ASSERT_EQ(cube.Draws, 1);
    // The box's diagonal is 2√3, about 3.464. The expected eye distance scales it by 5/14 and by
    // the length of (1, 2.5, 3.5), which is √19.5, about 4.416, giving about 5.463.
    const float expected = 5.0f / 14.0f * 2.0f * std::sqrt(3.0f) * std::sqrt(1.0f + 6.25f + 12.25f);
    EXPECT_NEAR((cube.SeenEye - cube.SeenLookAt).Length(), expected, 1e-4f);
    EXPECT_NEAR(cube.SeenLookAt.Length(), 0.0f, 1e-6f) << "looking at the box's centre";
    EXPECT_TRUE(cube.SeenViewCamera);
    // The rectangle from (100,50) to (300,200) becomes, during the draw, a viewport at 100,50 that
    // is 200 wide and 150 high.
    EXPECT_EQ(cube.SeenViewport[0], 100u);
    EXPECT_EQ(cube.SeenViewport[1], 50u);
    EXPECT_EQ(cube.SeenViewport[2], 200u);
    EXPECT_EQ(cube.SeenViewport[3], 150u);
    // After the draw, the game camera, the device's view transform and its full 1024 by 768
    // viewport must all be back as they were.
    EXPECT_EQ(Global->Camera, &game);
    EXPECT_EQ(device.ViewCamera, &game);
    EXPECT_EQ(device.Viewport[2], 1024u);
    EXPECT_EQ(device.Viewport[3], 768u);
    // The device and the camera are locals that are about to go out of scope, so the globals are
    // cleared before the engine is released.
    Global->RenderDevice = nullptr;
    Global->Camera = nullptr;
    ZelkorEngineRelease();
}

} // namespace
