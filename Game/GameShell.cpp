#include "Game/GameShell.h"

#include "Game/DisplayMode.h"
#include "Game/GameFrame.h"
#include "Game/GameGui.h"
#include "Game/GamePointer.h"
#include "Game/GameResources.h"
#include "Game/GameSpeed.h"
#include "Game/GameVoice.h"
#include "Game/GameWindow.h"
#include "Game/IntroVideo.h"
#include "Game/Menus/LevelChances.h"
#include "Game/ProgramState.h"
#include "Game/TestDrive.h"

#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/MessageBox.h"
#include "Platform/Win/NamedMutex.h"
#include "Platform/Win/StringResources.h"
#include "Platform/Win/WideString.h"
#include "Platform/Win/User/WinUser.h"
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZRenderExports.h"
#include "Zelkor/core/objects/ZTextureExports.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/game/rules/ZSpecialOptions.h"
#include "Zelkor/core/messages/ZTimer.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"

namespace {

// Loaded from the program's string resources before the window class is registered.
char16_t Title[Game::LoadedStringUnits] = {};
char16_t ClassName[Game::LoadedStringUnits] = {};
constexpr const char16_t* kInitErrorCaption = u"Initialization Error !";
constexpr WORD kExitCommand = 105;

struct HotKey {
    int Id;
    UINT Modifiers;
    UINT Key;
};

// Taken while the game has the focus, so that these combinations do not leave the game.
constexpr HotKey kSystemHotKeys[] = {
    {100, MOD_ALT, VK_TAB},
    {101, MOD_CONTROL, VK_ESCAPE},
    {102, MOD_CONTROL | MOD_SHIFT, VK_ESCAPE},
    {103, MOD_ALT | MOD_SHIFT, VK_ESCAPE},
    {104, MOD_WIN, VK_LWIN},
    {105, MOD_WIN, VK_RWIN},
    {106, 0, VK_APPS},
};

// The logo over the whole screen until the first video frame replaces it.
void ShowLogo() {
    ZTexture* logo = ZelkorTextureLoad(u"Vardane_logo.dds");
    ZRect source(0, 0, 1024, 768);
    ZelkorRenderClear(true);
    ZelkorRenderBegin();
    ZelkorDrawSprite(logo, 0, 0, Game::ScreenWidth, Game::ScreenHeight, &source, true, 1.0f);
    ZelkorRenderEnd();
    ZelkorRenderBlit();
    if (logo)
        logo->Release();
}

void PlayIntroVideos() {
    for (const char16_t* video : {u"Publisher1.mpg", u"Publisher2.mpg", u"Tamsel.mpg", u"Intro.mpg"})
        Game::PlayIntroVideo(video);
}

uint32_t RenderWindowHeight() {
    Zelkor* engine = Zelkor::GetInstancePtr();
    ZViewport* viewport = engine ? engine->GetActiveViewport() : nullptr;
    ZRenderWindow* window = viewport ? viewport->GetRenderWindow() : nullptr;
    return window ? window->GetHeight() : 0;
}

int StartUpFailure(const char16_t* text) {
    MessageBoxW(nullptr, text, kInitErrorCaption, MB_OK | MB_ICONERROR);
    return 1;
}

// Loads a level file of the levels folder and plays it; false, after saying so, when it cannot be loaded. A name
// that leads out of the folder (through "..", or a link to a folder elsewhere) is not followed; a level that is
// itself a link to a file elsewhere, as installs that link each file make, is played.
bool PlayLevel(const std::string& name) {
    const ZTPath* folder = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_LEVELS);
    const std::u16string levels = folder ? std::u16string(folder->GetPath()) : u"";
    const std::u16string path = levels + Win::Utf8ToUtf16(name);
    std::string resolved;
    if (Win::ResolvePath(path, resolved) && !Win::EntryLiesInsideFolder(path, levels)) {
        StartUpFailure((u"The level \"" + Win::ShownPath(path) + u"\" lies outside the levels folder.").c_str());
        return false;
    }
    if (Game::LoadEngineLevel(path.c_str()) != 0) {
        StartUpFailure((u"The level \"" + Win::ShownPath(path) + u"\" could not be loaded.").c_str());
        return false;
    }
    Game::PlayLoadedLevel(Win::Utf8ToUtf16(name));
    return true;
}

void ShutDown(HANDLE mutex) {
    Game::UnregisterSystemHotKeys();
    ZelkorEngineRelease();
    Game::StopGUIDevice();
    Game::Running = false;
    if (Game::MainWindow && IsWindow(Game::MainWindow))
        DestroyWindow(Game::MainWindow);
    Game::MainWindow = nullptr;
    UnregisterClassW(ClassName, Game::Instance);
    if (mutex)
        CloseHandle(mutex);
}

// Runs the main loop's frames until a quit message arrives or, with `goesOn`, until it turns false.
void RunFrames(TestDrive& drive, MSG& message, bool (*goesOn)() = nullptr) {
    ZTimer& timer = ZelkorGetGameTimer();
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    while (message.message != WM_QUIT && (!goesOn || goesOn())) {
        const BOOL taken =
            Game::Active ? PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) : GetMessageW(&message, nullptr, 0, 0);
        if (taken) {
            // The system combinations are swallowed: no frame on this pass.
            if (message.message == WM_HOTKEY)
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (Game::Active || Game::Running) {
            drive.BeforeFrame();
            // Only a message taken on this pass goes to the GUI library: offered again, a typed character or a
            // click would repeat on every frame until the next message.
            Game::GameUpdate(drive.Step(timer.ElapsedTime()) * Game::SpeedFactor(), taken ? &message : nullptr);
            Game::GameMain();
            Game::UpdateMenuKeys();
            drive.AfterFrame();
        }
    }
}

} // namespace

ATOM Game::RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass);
}

bool Game::InitInstance(HINSTANCE instance, int showCommand) {
    const bool windowed = IsWindowedFromConfiguration();
    MainWindow = CreateWindowExW(0, ClassName, Title, windowed ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_POPUP, 0,
                                 0, 2, 3, nullptr, nullptr, instance, nullptr);
    if (!MainWindow) {
        StartUpFailure(u"The game's window could not be created.");
        return false;
    }
    if (ZelkorEngineInit(MainWindow, !windowed, instance, false, ZGlobal::APPLICATION_GAME) != 0) {
        DestroyWindow(MainWindow);
        MainWindow = nullptr;
        StartUpFailure(u"Your graphics card does not support Pixel Shaders v1.1+\n(or the render driver "
                       u"Plugins/Vexel.zp beside the program could not be loaded)");
        return false;
    }
    SetScreenScale(ZelkorGetScreenWidth(), ZelkorGetScreenHeight());
    uint32_t viewport = 0;
    ZelkorEngineCreateViewportWindow(Title, ZVT_GAME, MainWindow, &viewport);
    ShowWindow(MainWindow, showCommand);
    return true;
}

void Game::RegisterSystemHotKeys() {
    for (const HotKey& key : kSystemHotKeys)
        RegisterHotKey(nullptr, key.Id, key.Modifiers, key.Key);
}

void Game::UnregisterSystemHotKeys() {
    for (const HotKey& key : kSystemHotKeys)
        UnregisterHotKey(nullptr, key.Id);
}

void Game::EnterMainMenu() {
    Pointer.SetBounds(0, 0, ScreenWidth, ScreenHeight);
    Pointer.SetPosition(float(uint32_t(ScreenWidth) / 2), float(uint32_t(ScreenHeight) / 2));
    GameUpdate(0.0f, nullptr);
    ZelkorGameSetLevelIndex(0);
    OpenMainMenu();
}

LRESULT Game::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        StartVoice();
        return 0;
    case WM_DESTROY:
        StopVoice();
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
        if (wParam == WA_INACTIVE)
            Active = false;
        else if (wParam == WA_ACTIVE || wParam == WA_CLICKACTIVE)
            Active = true;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_CLOSE:
    case WM_QUIT:
        PostQuitMessage(0);
        return 0;
    case WM_LBUTTONDBLCLK:
        NoteDoubleClick();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kExitCommand) {
            DestroyWindow(window);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int Game::WinMain(HINSTANCE instance, int showCommand, TestDrive& drive) {
    // A second running copy is not refused: the mutex only marks that one runs.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Dravmoor");
    Instance = instance;
    LoadStringW(instance, TitleString, Title, LoadedStringUnits);
    LoadStringW(instance, ClassNameString, ClassName, LoadedStringUnits);
    if (!RegisterWindowClass(instance)) {
        ShutDown(mutex);
        return StartUpFailure(u"The game's window class could not be registered.");
    }
    if (!InitInstance(instance, showCommand)) {
        ShutDown(mutex);
        return 1;
    }
    InitGUI();
    ZelkorGUISetScaleFactor(GuiScaleX, GuiScaleY);
    RegisterSystemHotKeys();
    StartGUIDevice(MainWindow);
    ShowLogo();
    ShowCursor(FALSE);
    drive.BeforeIntro();
    PlayIntroVideos();
    drive.AfterIntro();
    EnterMainMenu();
    PlayfieldBottom = PlayfieldBottomOf(RenderWindowHeight());
    ShowCursor(TRUE);
    if (drive.HasFixedStep()) {
        ZSpecialOptions::SetClock(TestDrive::Milliseconds);
        Game::SetFrameClock(TestDrive::Milliseconds);
    }
    Game::SetLevelChanceSeed(drive.ChanceSeed());
    if (!drive.LevelName().empty() && !PlayLevel(drive.LevelName())) {
        ShutDown(mutex);
        return 1;
    }

    MSG message{};
    RunFrames(drive, message);
    // A change to the player profiles that their store refused is said on screen before the game ends; a second
    // quit ends it at once.
    if (!SaveProfilesBeforeQuit()) {
        const WPARAM code = message.wParam;
        message = MSG{};
        RunFrames(drive, message, IsMessageShown);
        message.wParam = code;
    }
    ShutDown(mutex);
    return int(message.wParam);
}
