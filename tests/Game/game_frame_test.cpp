// The frame's update in the program's own process, on the engine over the recording backend: mouse and keys arrive
// through the platform's synthetic input, as a player's would.
#include "Game/GameFrame.h"
#include "Game/GamePointer.h"
#include "Game/GameSpeed.h"
#include "Game/ProgramState.h"

#include "Platform/DirectInput8/DirectInput8.h"
#include "Platform/Win/User/SendInput.h"
#include "Platform/Win/User/Window.h"
#include "Zelkor/core/engine/ZGameState.h"
#include "Zelkor/core/engine/Zelkor.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/render/ZViewport.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZMisc.h"
#include "Zelkor/units/ZMovableEntity.h"
#include "Zelkor/units/ZPlayer.h"
#include "Zelkor/units/entities/ZUnitCommands.h"
#include "tests/support/RecordingEngine.h"

#include <gtest/gtest.h>

namespace {

class GameFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Engine.Ready());
        SetForegroundWindow(Engine.Window);
        ASSERT_TRUE(ZelkorInputInit(nullptr, Engine.Window));
        Game::SetScreenScale(800, 600);
        Game::PlayfieldBottom = Game::PlayfieldBottomOf(600);
        Game::Pointer.SetBounds(0, 0, 800, 600);
        Game::Pointer.SetPosition(400.0f, 300.0f);
        Game::SetSpeedIndex(1);
        ZelkorSetGameState(ZGS_PLAYING);
        Frame();
    }
    void TearDown() override {
        ZelkorSetGameState(ZGS_STARTUP);
        ZelkorInputDestroy();
    }

    static void Frame() { Game::GameUpdate(0.02f, nullptr); }
    static void Mouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        input.mi.dx = dx;
        input.mi.dy = dy;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
    }
    // A key goes down or up; the next frame sees it.
    static void Key(uint8_t key, bool down) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = key;
        input.ki.dwFlags = KEYEVENTF_SCANCODE | (down ? 0u : KEYEVENTF_KEYUP);
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
    }
    // A key pressed in one frame and released in the next.
    static void Tap(uint8_t key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = key;
        input.ki.dwFlags = KEYEVENTF_SCANCODE;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
        Frame();
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
        Frame();
    }

    TestSupport::RecordingEngine Engine{800, 600};
};

// A left drag shows the selection box from where it started to the pointer, cut at the playfield's bottom, and the
// release hides it; the pointer follows the mouse within the screen and the engine draws it there.
TEST_F(GameFrameTest, LeftDragShowsTheSelectionBoxAboveThePanel) {
    Zelkor& engine = Zelkor::GetInstance();
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Frame();
    EXPECT_FALSE(engine.IsSelectionBoxShown()) << "a press alone shows no box";
    Mouse(MOUSEEVENTF_MOVE, 100, 250);
    Frame();
    Frame();
    EXPECT_TRUE(engine.IsSelectionBoxShown());
    const ZRect& box = engine.GetSelectionBox();
    EXPECT_EQ(box.left, 400);
    EXPECT_EQ(box.top, 300);
    EXPECT_EQ(box.right, 500);
    EXPECT_EQ(box.bottom, 462) << "the pointer at row 550 lies on the panel";
    EXPECT_EQ(engine.GetCursorPosX(), 500u);
    EXPECT_EQ(engine.GetCursorPosY(), 550u);

    Mouse(MOUSEEVENTF_LEFTUP);
    Frame();
    EXPECT_FALSE(engine.IsSelectionBoxShown());
    Mouse(MOUSEEVENTF_MOVE, -5000, 5000);
    Frame();
    EXPECT_EQ(engine.GetCursorPosX(), 0u);
    EXPECT_EQ(engine.GetCursorPosY(), 599u);
}

// A drag that starts on the minimap shows no selection box; one that starts beside it does.
TEST_F(GameFrameTest, DragFromTheMiniMapShowsNoSelectionBox) {
    ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
    ASSERT_NE(terrain, nullptr);
    ZMiniMap* miniMap = terrain->GetMiniMap();
    ASSERT_NE(miniMap, nullptr);
    miniMap->Enable(true);
    const ZRect& rect = miniMap->GetScreenRect();
    ASSERT_LT(rect.left, rect.right);
    const struct {
        const char* Where;
        float X, Y;
        bool Box;
    } starts[] = {
        {"on the minimap", float(rect.left + rect.right) / 2.0f, float(rect.top + rect.bottom) / 2.0f, false},
        {"beside it", float(rect.right + 20), float(rect.top - 20), true},
    };
    Zelkor& engine = Zelkor::GetInstance();
    for (const auto& start : starts) {
        Game::Pointer.SetPosition(start.X, start.Y);
        Mouse(MOUSEEVENTF_LEFTDOWN);
        Frame();
        Mouse(MOUSEEVENTF_MOVE, -10, -10);
        Frame();
        EXPECT_EQ(engine.IsSelectionBoxShown(), start.Box) << start.Where;
        Mouse(MOUSEEVENTF_LEFTUP);
        Frame();
    }
}

// A and G offer the attack and ground-attack orders to the next right click while playing, only when the selection
// can take them.
TEST_F(GameFrameTest, LetterKeysOfferOrdersToTheNextRightClick) {
    const struct {
        int32_t State;
        uint32_t Commands;
        uint8_t Key;
        uint32_t Action;
    } cases[] = {
        {ZGS_PLAYING, ZUC_MOVE | ZUC_ATTACK, DIK_A, ZUC_ATTACK},
        {ZGS_PLAYING, ZUC_MOVE, DIK_A, ZUC_NONE},
        {ZGS_PLAYING, ZUC_ATTACK_GROUND, DIK_G, ZUC_ATTACK_GROUND},
        {ZGS_PLAYING, ZUC_ATTACK, DIK_G, ZUC_NONE},
        {ZGS_MENU, ZUC_ATTACK, DIK_A, ZUC_NONE},
    };
    for (const auto& test : cases) {
        ZMisc::SetDefaultAction(ZUC_NONE);
        ZMisc::AvailableCommands = test.Commands;
        ZelkorSetGameState(test.State);
        Tap(test.Key);
        EXPECT_EQ(ZMisc::GetAction(), test.Action) << int(test.Key) << " with commands " << test.Commands;
    }
    ZMisc::AvailableCommands = 0;
}

// Numeric plus and minus step the game speed within its three values while playing, and not in the menus.
TEST_F(GameFrameTest, SpeedKeysStepTheGameSpeedWhilePlaying) {
    const struct {
        int32_t State;
        uint8_t Key;
        int Taps;
        int32_t Index;
        float Factor;
    } steps[] = {
        {ZGS_PLAYING, DIK_ADD, 1, 2, 2.0f},      {ZGS_PLAYING, DIK_ADD, 2, 2, 2.0f},
        {ZGS_PLAYING, DIK_SUBTRACT, 1, 1, 1.0f}, {ZGS_PLAYING, DIK_SUBTRACT, 3, 0, 0.5f},
        {ZGS_MENU, DIK_ADD, 1, 0, 0.5f},
    };
    for (const auto& step : steps) {
        ZelkorSetGameState(step.State);
        for (int i = 0; i < step.Taps; ++i)
            Tap(step.Key);
        EXPECT_EQ(Game::GetSpeedIndex(), step.Index) << int(step.Key) << " x" << step.Taps;
        EXPECT_EQ(Game::SpeedFactor(), step.Factor);
    }
}

// The team keys act when they go down: Ctrl with key 3 makes the selection team 2 and key 3 alone selects it; the
// same key again at once centres the camera on the team. Key 1 is team 0.
TEST_F(GameFrameTest, TeamKeysActOnPressAndAQuickSecondPressCentresTheCamera) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    constexpr uint32_t side = 2;
    auto* player = new ZPlayer(ZPK_HUMAN, side);
    player->SetObjID((side << 12) | (side << 9) | ZCLSID_PLAYER);
    ASSERT_EQ(scene.AddObject(player), 0);
    player->Release();
    scene.SetPlayerNumber(ZPK_HUMAN, side);
    auto* unit = new ZMovableEntity(ENTID_HUMAN);
    unit->SetObjID((1u << 12) | (side << 9) | ZCLSID_ENTITY);
    unit->FlagEnable(ZEF_UNIT | ZEF_VISIBLE | ZEF_EFFECTS_SHOWN);
    ASSERT_EQ(scene.AddObject(unit), 0);
    unit->InitialSetPO(ZVector3(300.0f, 0.0f, 280.0f), ZVector3(1.0f, 0.0f, 0.0f));
    unit->Release();
    scene.DeSelect(nullptr);
    scene.Select(unit, false);

    Key(DIK_LCONTROL, true);
    Key(DIK_3, true);
    Frame();
    EXPECT_EQ(unit->GetSelectionGroup(), 2) << "Ctrl and key 3 make team 2 on the press";
    Key(DIK_3, false);
    Key(DIK_LCONTROL, false);
    Frame();
    scene.DeSelect(nullptr);

    ZViewport* viewport = Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    ZCamera* camera = viewport->GetCamera();
    camera->SetPositionAndLookAt(ZVector3(200.0f, 60.0f, 150.0f), ZVector3(230.0f, 0.0f, 220.0f));
    const ZVector3 before = camera->GetLookAt();
    Key(DIK_3, true);
    Frame();
    EXPECT_EQ(scene.SelectionCount(), 1) << "key 3 selects team 2 on the press";
    EXPECT_EQ(camera->GetLookAt().x, before.x) << "the first press does not move the camera";
    Key(DIK_3, false);
    Frame();
    Key(DIK_3, true);
    Frame();
    EXPECT_NEAR(camera->GetLookAt().x, 300.0f, 0.5f) << "the second press centres on the team";
    EXPECT_NEAR(camera->GetLookAt().z, 280.0f, 0.5f);
    Key(DIK_3, false);
    Frame();

    scene.DeSelect(nullptr);
    Key(DIK_1, true);
    Frame();
    EXPECT_EQ(scene.SelectionCount(), 0) << "key 1 is team 0, which is empty";
    Key(DIK_1, false);
    Frame();
    scene.RemoveEntity(unit);
}

} // namespace
