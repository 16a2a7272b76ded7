// The software pointer: which cell of the pointer atlas the frame draws for the current right-click action, and
// when it draws none.
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StubRenderDevice.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Keeps the source rectangle of the last sprite drawn, which tells which cell of the pointer
// texture the frame chose; an empty value means no sprite was drawn.
class SpriteRecorder : public TestSupport::StubRenderDevice {
public:
    SpriteRecorder() : StubRenderDevice(nullptr) {}
    std::optional<ZRect> Source;
    int32_t DrawSprite(ZTexture*, int32_t, int32_t, int32_t, int32_t, ZRect* source, bool, float) override {
        Source = *source;
        return 0;
    }
};

class SoftwarePointerTest : public ::testing::Test {
protected:
    // The engine's device is swapped for the recorder and the old one is kept for TearDown. The
    // pointer texture is handed to the engine before the local reference is released. The default
    // player's hardware cursor is switched off so that the software pointer is the one drawn, and
    // the game state is set to playing.
    void SetUp() override {
        Zelkor& engine = Zelkor::GetInstance();
        ASSERT_NE(Global, nullptr);
        SavedDevice = Global->RenderDevice;
        Global->RenderDevice = &Recorder;
        auto* texture = new ZTexture("pointer.dds");
        engine.SetPointerTexture(texture);
        texture->Release();
        engine.DrawCursor(true);
        ZelkorGetPlayerProfileManager()->SetDefaults();
        ZelkorGetPlayerProfileManager()->SetPlayerHWCursorEnable(ZelkorGetPlayerProfileManager()->GetDefaultPlayer(),
                                                                 false);
        ZGameState::Set(ZGS_PLAYING);
    }
    // Undoes SetUp: the texture is taken from the engine and the saved device is put back. The GUI
    // flag and the game state that cases change are reset before the engine is released.
    void TearDown() override {
        Zelkor::GetInstance().SetPointerTexture(nullptr);
        Global->RenderDevice = SavedDevice;
        ZMisc::MouseOverGUI(false);
        ZGameState::Reset();
        EXPECT_EQ(ZelkorEngineRelease(), 0);
    }
    SpriteRecorder Recorder;
    ZRenderDevice* SavedDevice = nullptr;
    // The player profiles save the cursor switch into a registry store of the case's own.
    ScratchFolder RegistryFolder;
    // Members are built in declaration order, so RegistryFolder already exists when Registry takes
    // its path.
    CaseRegistry Registry{RegistryFolder.Path()};
};

TEST_F(SoftwarePointerTest, RowFollowsTheRightClickActionWhilePlaying) {
    const struct {
        const char* Name;
        uint32_t Action;
        bool OverGUI;
        bool Playing;
        // Row of the pointer texture expected for the case. Row 9 is the plain arrow, drawn for no
        // action, over the GUI, or when not playing, whatever the action.
        int32_t Row;
    } cases[] = {
        {"move", ZUC_MOVE, false, true, 0},          {"attack", ZUC_ATTACK, false, true, 1},
        {"enter", ZUC_ENTER, false, true, 3},        {"heal", ZUC_HEAL, false, true, 4},
        {"repair", ZUC_REPAIR, false, true, 5},      {"no action: arrow", ZUC_NONE, false, true, 9},
        {"over the GUI", ZUC_ATTACK, true, true, 9}, {"not playing", ZUC_ATTACK, false, false, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Zelkor::GetInstance().SetPlayingStatus(c.Playing);
        ZMisc::SetDefaultAction(c.Action);
        ZMisc::MouseOverGUI(c.OverGUI);
        Recorder.Source.reset();
        EXPECT_EQ(Zelkor::GetInstance().RenderPointer(), 0);
        ASSERT_TRUE(Recorder.Source.has_value());
        // Rows are 32 pixels tall and the source runs from row*32+1 to (row+1)*32; attack's row 1,
        // for example, gives 33 to 64.
        EXPECT_EQ(Recorder.Source->top, c.Row * 32 + 1);
        EXPECT_EQ(Recorder.Source->bottom, (c.Row + 1) * 32);
    }
}

// Source starts empty for each test, since the fixture is built anew, so no reset is needed before
// these checks.
TEST_F(SoftwarePointerTest, NoSpriteWithTheSystemPointerOrWithDrawingOff) {
    ZMisc::SetDefaultAction(ZUC_MOVE);
    Zelkor::GetInstance().DrawCursor(false);
    EXPECT_EQ(Zelkor::GetInstance().RenderPointer(), 0);
    EXPECT_FALSE(Recorder.Source.has_value());

    // With drawing back on, the hardware cursor switch in the profile is enough on its own to keep
    // the sprite from being drawn.
    Zelkor::GetInstance().DrawCursor(true);
    ZelkorGetPlayerProfileManager()->SetPlayerHWCursorEnable(ZelkorGetPlayerProfileManager()->GetDefaultPlayer(), true);
    EXPECT_EQ(Zelkor::GetInstance().RenderPointer(), 0);
    EXPECT_FALSE(Recorder.Source.has_value());
}

} // namespace
