// The frame's update in the program's own process, on the engine over the recording backend: mouse and keys arrive
// through the platform's synthetic input, as a player's would.
#include "Game/GameFrame.h"
#include "Game/GamePointer.h"
#include "Game/GameSpeed.h"
#include "Game/GameWindow.h"
#include "Game/ProgramState.h"
#include "Game/Menus/ZMenuManager.h"

#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Platform/DirectInput8/DirectInput8.h"
#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/SendInput.h"
#include "Platform/Win/User/Window.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZMiniMap.h"
#include "Zelkor/scene/render/ZViewport.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "Zelkor/units/entities/ZUnitCommands.h"
#include "tests/support/CaseRegistry.h"
#include "tests/support/RecordingEngine.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        // The pointer follows the mouse's relative motion unless a test turns the hardware cursor on.
        SetHardwareCursor(false);
        ZelkorSetGameState(ZGS_PLAYING);
        Frame();
    }
    void TearDown() override {
        ZelkorSetGameState(ZGS_STARTUP);
        ZelkorInputDestroy();
        Game::SetFrameClock(nullptr);
    }

    static void Frame(const MSG* message = nullptr) { Game::GameUpdate(0.02f, message); }
    static void SetHardwareCursor(bool on) {
        ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
        profiles.SetPlayerHWCursorEnable(profiles.GetDefaultPlayer(), on);
    }
    // A frame that takes the window's mouse message at the game pointer, as the main loop would.
    void FrameWith(UINT message) {
        const ZVector2& at = Game::Pointer.GetPosition();
        const MSG record{Engine.Window, message, 0, MAKELPARAM(int(at.x), int(at.y)), 0, {}};
        Frame(&record);
    }
    // A soldier of the local human side 2 at (300, 280), kept by the scene; null when the scene refuses it.
    static ZMovableEntity* AddOwnSoldier() {
        ZSceneManager& scene = ZSceneManager::GetInstance();
        constexpr uint32_t side = 2;
        auto* player = new ZPlayer(ZPK_HUMAN, side);
        player->SetObjID((side << 12) | (side << 9) | ZCLSID_PLAYER);
        const bool playerAdded = scene.AddObject(player) == 0;
        player->Release();
        scene.SetPlayerNumber(ZPK_HUMAN, side);
        auto* unit = new ZMovableEntity(ENTID_HUMAN);
        unit->SetObjID((1u << 12) | (side << 9) | ZCLSID_ENTITY);
        unit->FlagEnable(ZEF_UNIT | ZEF_VISIBLE | ZEF_EFFECTS_SHOWN);
        const bool unitAdded = playerAdded && scene.AddObject(unit) == 0;
        if (unitAdded)
            unit->InitialSetPO(ZVector3(300.0f, 0.0f, 280.0f), ZVector3(1.0f, 0.0f, 0.0f));
        unit->Release();
        return unitAdded ? unit : nullptr;
    }
    // The terrain's minimap, switched on; null without one.
    static ZMiniMap* EnabledMiniMap() {
        ZTerrain* terrain = ZSceneManager::GetInstance().GetMap();
        ZMiniMap* miniMap = terrain ? terrain->GetMiniMap() : nullptr;
        if (miniMap)
            miniMap->Enable(true);
        return miniMap;
    }
    // The GUI library reports the pointer over a dialog from the message before the one passed in.
    void PointerAt(float x, float y) {
        Game::Pointer.SetPosition(x, y);
        FrameWith(WM_MOUSEMOVE);
        FrameWith(WM_MOUSEMOVE);
    }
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

    // The player profiles the frame reads save into a registry store of the case's own.
    ScratchFolder RegistryFolder;
    CaseRegistry Registry{RegistryFolder.Path()};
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
    const ZMiniMap* miniMap = EnabledMiniMap();
    ASSERT_NE(miniMap, nullptr);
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

// The options page's Apply stores its speed as the menu manager's time-scale index: that index is the frame's speed,
// and the speed keys move the mark the options page shows.
TEST_F(GameFrameTest, TheSpeedTheOptionsApplyIsTheFramesSpeed) {
    ZMenuManager& menus = ZMenuManager::GetInstance();
    const struct {
        int32_t Chosen;
        float Factor;
    } choices[] = {{0, 0.5f}, {2, 2.0f}, {1, 1.0f}};
    for (const auto& choice : choices) {
        menus.SetTimeScaleIdx(choice.Chosen);
        EXPECT_EQ(Game::GetSpeedIndex(), choice.Chosen);
        EXPECT_EQ(Game::SpeedFactor(), choice.Factor);
    }
    Tap(DIK_SUBTRACT);
    EXPECT_EQ(menus.GetTimeScaleIdx(), 0) << "the key's speed is the one the options page shows";
}

// With the profile's hardware cursor on, the pointer stands on the system cursor of a window away from the screen's
// corner: the cursor stops at the screen's edges or leaves the window while the mouse's relative motion goes on, and
// the pointer still ends where the cursor is (cut at the window's edges), where relative motion would have carried it
// elsewhere. In the menus the system cursor is put back on the pointer each frame, so there it ends on the pointer's
// pixel of the window too.
TEST_F(GameFrameTest, WithTheHardwareCursorThePointerStaysOnTheSystemCursor) {
    SetHardwareCursor(true);
    Game::MainWindow = Engine.Window;
    RECT placed{};
    GetWindowRect(Engine.Window, &placed);
    ASSERT_TRUE(SetWindowPos(Engine.Window, nullptr, 137, 91, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
    const struct {
        LONG X, Y;   // the system cursor in the window
        LONG Dx, Dy; // the mouse's relative motion meanwhile
        float PointerX, PointerY;
    } moves[] = {
        {1000, 300, 600, 0, 799.0f, 300.0f},    {600, 300, -700, 0, 600.0f, 300.0f},
        {600, -200, 0, -900, 600.0f, 0.0f},     {500, 450, -100, 700, 500.0f, 450.0f},
        {-300, 100, -1500, -300, 0.0f, 100.0f}, {200, 200, 900, 100, 200.0f, 200.0f},
    };
    for (const int32_t state : {ZGS_PLAYING, ZGS_MENU}) {
        ZelkorSetGameState(state);
        for (const auto& move : moves) {
            SCOPED_TRACE("state " + std::to_string(state) + ", cursor at " + std::to_string(move.X) + ", " +
                         std::to_string(move.Y));
            POINT at{move.X, move.Y};
            ClientToScreen(Engine.Window, &at);
            SetCursorPos(at.x, at.y);
            Mouse(MOUSEEVENTF_MOVE, move.Dx, move.Dy);
            for (int frame = 0; frame < 3; ++frame)
                Frame();
            const ZVector2& pointer = Game::Pointer.GetPosition();
            EXPECT_EQ(pointer.x, move.PointerX);
            EXPECT_EQ(pointer.y, move.PointerY);
            if (state != ZGS_MENU)
                continue;
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(Engine.Window, &cursor);
            EXPECT_EQ(cursor.x, LONG(move.PointerX)) << "the system cursor stands on the pointer";
            EXPECT_EQ(cursor.y, LONG(move.PointerY)) << "the system cursor stands on the pointer";
        }
    }
    SetWindowPos(Engine.Window, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Game::MainWindow = nullptr;
    SetHardwareCursor(false);
}

// The team keys act when they go down: Ctrl with key 3 makes the selection team 2 and key 3 alone selects it; the
// same key again within 300 ms of the frames' clock centres the camera on the team, later it selects again. Key 1 is
// team 0.
TEST_F(GameFrameTest, TeamKeysActOnPressAndAQuickSecondPressCentresTheCamera) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZMovableEntity* unit = AddOwnSoldier();
    ASSERT_NE(unit, nullptr);
    scene.DeSelect(nullptr);
    scene.Select(unit, false);
    // The frames' clock, moved on past any earlier press of the keys, which live as long as the process.
    static uint32_t now = 0;
    now += 10000;
    Game::SetFrameClock([] { return now; });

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
    now += 300;
    Key(DIK_3, true);
    Frame();
    EXPECT_NEAR(camera->GetLookAt().x, 300.0f, 0.5f) << "the second press 300 ms later centres on the team";
    EXPECT_NEAR(camera->GetLookAt().z, 280.0f, 0.5f);
    Key(DIK_3, false);
    Frame();
    camera->SetPositionAndLookAt(ZVector3(200.0f, 60.0f, 150.0f), ZVector3(230.0f, 0.0f, 220.0f));
    now += 301;
    Key(DIK_3, true);
    Frame();
    EXPECT_EQ(camera->GetLookAt().x, before.x) << "a press 301 ms after the selecting one selects again";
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

// A dialog with one button, by default a large one over the upper middle of the 800 x 600 screen, on top of the GUI
// library's list; it counts the window messages it is given.
class ButtonDialog : public ZGUIDialog {
public:
    explicit ButtonDialog(const ZRect& button = ZRect(300, 100, 500, 200)) {
        ZDxDialog::GetScreenScale(KeptScaleX, KeptScaleY);
        ZDxDialog::SetScreenScale(1.0f, 1.0f);
        (void)AddButton(u"OkID", nullptr, button.left, button.top, button.right - button.left,
                        button.bottom - button.top, u"OK");
        Glimra::GetSingleton().AddDialog(this);
    }
    ~ButtonDialog() override {
        Glimra::GetSingleton().RemoveDialog(this);
        ZDxDialog::SetScreenScale(KeptScaleX, KeptScaleY);
    }
    bool MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        ++Seen;
        return ZGUIDialog::MsgProc(window, message, wParam, lParam);
    }
    int Seen = 0;

private:
    float KeptScaleX = 1.0f, KeptScaleY = 1.0f;
};

// While the pointer is over a dialog its clicks are the dialog's: no drag, click or right click reaches the world
// behind it. Beside the dialog they do: a left or right click gives the order chosen in the panel there.
TEST_F(GameFrameTest, ClicksOverADialogStayTheDialogs) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZMovableEntity* unit = AddOwnSoldier();
    ASSERT_NE(unit, nullptr);
    // The right click's order follows a ray from the camera.
    ZViewport* viewport = Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    viewport->GetCamera()->SetPositionAndLookAt(ZVector3(200.0f, 60.0f, 150.0f), ZVector3(230.0f, 0.0f, 220.0f));
    ButtonDialog dialog;
    constexpr float OnX = 400.0f, OnY = 150.0f, BesideY = 350.0f;
    const struct {
        const char* What;
        bool Left;
        float Y;
        bool Reached;
    } cases[] = {
        {"a left click on the dialog", true, OnY, false},
        {"a right click on the dialog", false, OnY, false},
        {"a left click beside it", true, BesideY, true},
        {"a right click beside it", false, BesideY, true},
    };
    for (const auto& test : cases) {
        scene.DeSelect(nullptr);
        scene.Select(unit, false);
        ZMisc::AvailableCommands = ZUC_MOVE | ZUC_ATTACK;
        ASSERT_TRUE(ZMisc::SetDefaultAction(ZUC_ATTACK));
        PointerAt(OnX, test.Y);
        Mouse(test.Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN);
        FrameWith(test.Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
        EXPECT_EQ(Game::IsLeftDragging(), test.Left && test.Reached) << test.What << ": the press starts a drag";
        Mouse(test.Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP);
        FrameWith(test.Left ? WM_LBUTTONUP : WM_RBUTTONUP);
        EXPECT_EQ(ZMisc::DefaultAction != ZUC_ATTACK, test.Reached) << test.What << ": the order is given";
        EXPECT_EQ(scene.SelectionCount(), 1) << test.What << ": the selection stays";
        Frame();
    }
    ZMisc::AvailableCommands = 0;
    scene.DeSelect(nullptr);
    scene.RemoveEntity(unit);
}

// Menus whose step of events resumes the game once asked to, as the pause menu does on a press that closes it.
class ResumingMenus : public ZMissionMenus {
public:
    void AddReport(const std::u16string&, int32_t) override {}
    void ShowMissionEnd(const char16_t*, bool) override {}
    int ProcessEvent(float) override {
        if (ResumeAtNextStep)
            ZelkorSetGameState(ZGS_PLAYING);
        ResumeAtNextStep = false;
        return 0;
    }
    bool ResumeAtNextStep = false;
};

// A click that went down on a dialog (the pause menu's Resume, a report's OK) and comes up once the dialog has
// closed, or that went down while the menus had the game, never reaches the world: the selection stays and no order
// is given. That holds too for a press beside the dialogs that the pause menu closes on, its step of events giving
// the game back within the press's own frame.
TEST_F(GameFrameTest, AClickThatWentDownOnADialogNeverReachesTheWorld) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZMovableEntity* unit = AddOwnSoldier();
    ASSERT_NE(unit, nullptr);
    ZViewport* viewport = Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    viewport->GetCamera()->SetPositionAndLookAt(ZVector3(200.0f, 60.0f, 150.0f), ZVector3(230.0f, 0.0f, 220.0f));
    ZMissionMenus* keptMenus = ZMissionMenus::Get();
    ResumingMenus menus;
    ZMissionMenus::Set(&menus);
    const struct {
        const char* What;
        bool Left;
        bool Paused;  // the press comes while the menus have the game, not on a dialog over it
        bool Resumes; // the pointer is beside the dialog and the menus resume the game on the press
    } cases[] = {
        {"a left click on a dialog that closes", true, false, false},
        {"a right click on a dialog that closes", false, false, false},
        {"a left click in the pause menu that resumes", true, true, false},
        {"a right click in the pause menu that resumes", false, true, false},
        {"a left click beside the pause menu that resumes on it", true, true, true},
        {"a right click beside the pause menu that resumes on it", false, true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        scene.DeSelect(nullptr);
        scene.Select(unit, false);
        ZMisc::AvailableCommands = ZUC_MOVE | ZUC_ATTACK;
        ASSERT_TRUE(ZMisc::SetDefaultAction(ZUC_ATTACK));
        {
            ButtonDialog dialog;
            PointerAt(400.0f, test.Resumes ? 350.0f : 150.0f);
            if (test.Paused)
                ZelkorSetGameState(test.Resumes ? ZGS_MENU_IN_GAME : ZGS_MENU);
            menus.ResumeAtNextStep = test.Resumes;
            Mouse(test.Left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN);
            FrameWith(test.Left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
            if (test.Resumes) {
                EXPECT_EQ(ZelkorGetGameState(), ZGS_PLAYING) << "the game is back within the press's frame";
            }
        }
        ZelkorSetGameState(ZGS_PLAYING);
        // The dialog has gone; the button is still held over the world, then comes up there.
        FrameWith(WM_MOUSEMOVE);
        FrameWith(WM_MOUSEMOVE);
        EXPECT_FALSE(Game::IsLeftDragging()) << "no drag starts from a held button";
        Mouse(test.Left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP);
        FrameWith(test.Left ? WM_LBUTTONUP : WM_RBUTTONUP);
        Frame();
        EXPECT_EQ(scene.SelectionCount(), 1) << "the selection stays";
        EXPECT_EQ(ZMisc::DefaultAction, uint32_t(ZUC_ATTACK)) << "no order is given";
    }
    ZMissionMenus::Set(keptMenus);
    ZMisc::AvailableCommands = 0;
    scene.DeSelect(nullptr);
    scene.RemoveEntity(unit);
}

// A press counts where it went down, however far the pointer moved earlier in the same frame and whatever the
// dialogs last said of the pointer, with the pointer on the mouse's relative motion as on the system cursor: one that
// follows a move from the dialog into the world starts its drag at once, the box anchored where it went down; one
// that follows a move from the world onto the dialog's button is the dialog's, and its release reaches nothing in the
// world.
TEST_F(GameFrameTest, APressCountsWhereItWentDownWithinItsFrame) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZMovableEntity* unit = AddOwnSoldier();
    ASSERT_NE(unit, nullptr);
    Zelkor& engine = Zelkor::GetInstance();
    ZViewport* viewport = engine.CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    viewport->GetCamera()->SetPositionAndLookAt(ZVector3(200.0f, 60.0f, 150.0f), ZVector3(230.0f, 0.0f, 220.0f));
    Game::MainWindow = Engine.Window;
    ButtonDialog dialog;
    bool hardware = false;
    // The mouse moves by (dx, dy); the system cursor goes along.
    const auto move = [this, &hardware](LONG dx, LONG dy) {
        const ZVector2& from = Game::Pointer.GetPosition();
        POINT at{LONG(from.x) + dx, LONG(from.y) + dy};
        ClientToScreen(Engine.Window, &at);
        if (hardware)
            SetCursorPos(at.x, at.y);
        Mouse(MOUSEEVENTF_MOVE, dx, dy);
    };
    const struct {
        const char* What;
        float FromY;
        LONG Dy;
        bool World;
    } presses[] = {
        {"from the dialog into the world", 150.0f, 200, true},
        {"from the world onto the dialog", 350.0f, -200, false},
    };
    for (const bool onCursor : {false, true}) {
        hardware = onCursor;
        SetHardwareCursor(hardware);
        for (const auto& press : presses) {
            SCOPED_TRACE(std::string(press.What) + (hardware ? ", hardware cursor" : ""));
            scene.DeSelect(nullptr);
            scene.Select(unit, false);
            POINT start{400, LONG(press.FromY)};
            ClientToScreen(Engine.Window, &start);
            SetCursorPos(start.x, start.y);
            PointerAt(400.0f, press.FromY);
            move(0, press.Dy);
            Mouse(MOUSEEVENTF_LEFTDOWN);
            Frame();
            EXPECT_EQ(Game::IsLeftDragging(), press.World) << "the press starts a drag";
            move(100, 50);
            Frame();
            Frame();
            EXPECT_EQ(engine.IsSelectionBoxShown(), press.World);
            if (press.World) {
                const ZRect& box = engine.GetSelectionBox();
                EXPECT_EQ(box.left, 400);
                EXPECT_EQ(box.top, 350) << "the box starts where the press went down";
                EXPECT_EQ(box.right, 500);
                EXPECT_EQ(box.bottom, 400);
            }
            Mouse(MOUSEEVENTF_LEFTUP);
            Frame();
            Frame();
            EXPECT_FALSE(Game::IsLeftDragging());
            if (!press.World) {
                EXPECT_EQ(scene.SelectionCount(), 1) << "no click or box in the world";
            }
        }
    }
    SetHardwareCursor(false);
    Game::MainWindow = nullptr;
    scene.DeSelect(nullptr);
    scene.RemoveEntity(unit);
}

// The right click acts when the button comes up: it gives the offered order then, or, when a special option was
// being aimed as it went down, drops that option and gives no order.
TEST_F(GameFrameTest, ARightClickActsOnReleaseAndDropsAnAimedSpecialOption) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZMovableEntity* unit = AddOwnSoldier();
    ASSERT_NE(unit, nullptr);
    ZViewport* viewport = Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    viewport->GetCamera()->SetPositionAndLookAt(ZVector3(200.0f, 60.0f, 150.0f), ZVector3(230.0f, 0.0f, 220.0f));
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    for (const bool aiming : {false, true}) {
        scene.DeSelect(nullptr);
        scene.Select(unit, false);
        ZMisc::AvailableCommands = ZUC_MOVE | ZUC_ATTACK;
        ASSERT_TRUE(ZMisc::SetDefaultAction(ZUC_ATTACK));
        options.SelectSpecOption(aiming ? ZSpecialOptions::SPECOPT_ARTILLERY : ZSpecialOptions::SPECOPT_NONE);
        ZMisc::PointerOverride = aiming ? ZPK_ATTACK : ZPK_NO_OVERRIDE;
        PointerAt(400.0f, 350.0f);
        Mouse(MOUSEEVENTF_RIGHTDOWN);
        FrameWith(WM_RBUTTONDOWN);
        EXPECT_EQ(ZMisc::DefaultAction, ZUC_ATTACK) << "aiming " << aiming << ": nothing happens on the press";
        EXPECT_EQ(options.IsSpecOptionSelected(), aiming);
        Mouse(MOUSEEVENTF_RIGHTUP);
        FrameWith(WM_RBUTTONUP);
        EXPECT_EQ(ZMisc::DefaultAction != ZUC_ATTACK, !aiming) << "aiming " << aiming << ": the order is given";
        EXPECT_FALSE(options.IsSpecOptionSelected()) << "aiming " << aiming;
        Frame();
    }
    ZMisc::PointerOverride = ZPK_NO_OVERRIDE;
    ZMisc::AvailableCommands = 0;
    scene.DeSelect(nullptr);
    scene.RemoveEntity(unit);
}

// A sentry drop aimed from the panel while a soldier is selected: each left click on the ground drops one, the second
// while the first still falls, a hand that moves a few pixels during the click draws no selection box, and the
// soldier stays selected throughout.
TEST_F(GameFrameTest, SupportDropsWithAUnitSelectedEachPlaceOneAndKeepTheSelection) {
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZMovableEntity* unit = AddOwnSoldier();
    ASSERT_NE(unit, nullptr);
    ZViewport* viewport = Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    viewport->GetCamera()->SetPositionAndLookAt(ZVector3(200.0f, 60.0f, 150.0f), ZVector3(230.0f, 0.0f, 220.0f));
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.Init();
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_SENTRY_MORTAR, 2);
    scene.DeSelect(nullptr);
    scene.Select(unit, false);
    for (const int32_t usesLeft : {1, 0}) {
        options.SelectSpecOption(ZSpecialOptions::SPECOPT_SENTRY_MORTAR);
        PointerAt(400.0f, 350.0f);
        Mouse(MOUSEEVENTF_LEFTDOWN);
        FrameWith(WM_LBUTTONDOWN);
        Mouse(MOUSEEVENTF_MOVE, 3, 2);
        FrameWith(WM_MOUSEMOVE);
        Mouse(MOUSEEVENTF_MOVE, 2, 1);
        FrameWith(WM_MOUSEMOVE);
        EXPECT_FALSE(Zelkor::GetInstance().IsSelectionBoxShown()) << "no box while a drop is aimed";
        Mouse(MOUSEEVENTF_LEFTUP);
        FrameWith(WM_LBUTTONUP);
        const ZSpecialOptions::SpecOptionData& mortar =
            ZSpecialOptions::GetSpecOptionData()[ZSpecialOptions::SPECOPT_SENTRY_MORTAR];
        EXPECT_EQ(mortar.UsesLeft, usesLeft) << "the click drops a sentry";
        EXPECT_NE(mortar.State, ZSpecialOptions::Ready);
        EXPECT_FALSE(options.IsSpecOptionSelected());
        EXPECT_EQ(scene.SelectionCount(), 1) << "the soldier stays selected";
        Frame();
    }
    options.Init();
    scene.DeSelect(nullptr);
    scene.RemoveEntity(unit);
}

// A strike aimed and clicked on the sky over the map's edge meets no ground: it is refused as ground off the map is,
// its use kept and the refusal said, where it went to the last ground point the pointer had been over.
TEST_F(GameFrameTest, ASupportClickedOnTheSkyIsRefusedAndKeepsItsUse) {
    struct MessageMenus : ZMissionMenus {
        void AddReport(const std::u16string&, int32_t) override {}
        void ShowMessage(const std::u16string& text) override { Messages.push_back(text); }
        void ShowMissionEnd(const char16_t*, bool) override {}
        std::vector<std::u16string> Messages;
    } menus;
    // The menus that took the messages before take them again when the case ends, whichever way it ends.
    struct MenusBack {
        ZMissionMenus* Previous;
        ~MenusBack() { ZMissionMenus::Set(Previous); }
    } const back{ZMissionMenus::Get()};
    ZMissionMenus::Set(&menus);
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // The view looks north over the map's edge at z 512: the ground near the foot of the playfield, the sky above.
    ZViewport* viewport = Zelkor::GetInstance().CreateViewPort(ZVT_GAME, reinterpret_cast<int64_t>(Engine.Window));
    viewport->GetCamera()->SetPositionAndLookAt(ZVector3(256.0f, 20.0f, 440.0f), ZVector3(256.0f, 0.0f, 560.0f));
    ZSpecialOptions& options = ZSpecialOptions::GetInstance();
    options.Init();
    options.SetSpecialOptionCount(ZSpecialOptions::SPECOPT_ARTILLERY, 1);
    PointerAt(400.0f, 420.0f);
    for (int frame = 0; frame < 8; ++frame)
        Frame();
    const ZVector3 ground = scene.GetPositionUnderMouse();
    ASSERT_GT(ground.z, 460.0f) << "the pointer was over the ground inside the map";
    ASSERT_LT(ground.z, 512.0f);

    options.SelectSpecOption(ZSpecialOptions::SPECOPT_ARTILLERY);
    PointerAt(400.0f, 100.0f);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    FrameWith(WM_LBUTTONDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    FrameWith(WM_LBUTTONUP);
    const ZSpecialOptions::SpecOptionData& strike =
        ZSpecialOptions::GetSpecOptionData()[ZSpecialOptions::SPECOPT_ARTILLERY];
    EXPECT_EQ(strike.UsesLeft, 1);
    EXPECT_EQ(strike.State, ZSpecialOptions::Ready);
    EXPECT_FALSE(options.IsSpecOptionSelected());
    EXPECT_EQ(menus.Messages,
              std::vector<std::u16string>{u" The mortar attack cannot be called there: that ground lies off the map."});
    options.Init();
}

// The minimap lies under the interface panel's dialog: a press there starts a drag, which moves the minimap's view.
TEST_F(GameFrameTest, APressOnTheMiniMapUnderADialogStartsADrag) {
    const ZMiniMap* miniMap = EnabledMiniMap();
    ASSERT_NE(miniMap, nullptr);
    const ZRect rect = miniMap->GetScreenRect();
    ButtonDialog panel(ZRect(rect.left - 20, rect.top - 20, rect.right + 20, rect.bottom + 20));
    const struct {
        const char* Where;
        int32_t X, Y;
        bool Drag;
    } presses[] = {
        {"on the minimap", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, true},
        {"on the panel beside it", rect.left - 10, rect.top - 10, false},
    };
    for (const auto& press : presses) {
        PointerAt(float(press.X), float(press.Y));
        Mouse(MOUSEEVENTF_LEFTDOWN);
        FrameWith(WM_LBUTTONDOWN);
        EXPECT_EQ(Game::IsLeftDragging(), press.Drag) << press.Where;
        Mouse(MOUSEEVENTF_LEFTUP);
        FrameWith(WM_LBUTTONUP);
        EXPECT_FALSE(Game::IsLeftDragging());
    }
}

// A drag that starts in the playfield goes on over a dialog and ends as a selection box; the dialog sees none of
// the drag's messages, and the first after the release again. A drag ends when the mission's frames do.
TEST_F(GameFrameTest, ADragKeepsTheMouseFromTheDialogsUntilItEnds) {
    ButtonDialog dialog;
    Zelkor& engine = Zelkor::GetInstance();
    PointerAt(340.0f, 300.0f);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    FrameWith(WM_LBUTTONDOWN);
    const int seen = dialog.Seen;
    Mouse(MOUSEEVENTF_MOVE, 60, -150);
    FrameWith(WM_MOUSEMOVE);
    Mouse(MOUSEEVENTF_MOVE, 20, 0);
    FrameWith(WM_MOUSEMOVE);
    EXPECT_TRUE(engine.IsSelectionBoxShown()) << "the box goes on over the dialog";
    const ZRect& box = engine.GetSelectionBox();
    EXPECT_EQ(box.left, 340);
    EXPECT_EQ(box.top, 150);
    EXPECT_EQ(box.right, 400);
    EXPECT_EQ(box.bottom, 300);
    Mouse(MOUSEEVENTF_LEFTUP);
    FrameWith(WM_LBUTTONUP);
    EXPECT_FALSE(engine.IsSelectionBoxShown());
    EXPECT_EQ(dialog.Seen, seen) << "the drag's moves and release are the box's";
    FrameWith(WM_MOUSEMOVE);
    EXPECT_EQ(dialog.Seen, seen + 1);

    PointerAt(340.0f, 300.0f);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    FrameWith(WM_LBUTTONDOWN);
    ZelkorSetGameState(ZGS_MENU);
    Frame();
    const int before = dialog.Seen;
    FrameWith(WM_MOUSEMOVE);
    EXPECT_EQ(dialog.Seen, before + 1) << "the menus get the messages of a button held since the mission";
    Mouse(MOUSEEVENTF_LEFTUP);
    Frame();
}

} // namespace
