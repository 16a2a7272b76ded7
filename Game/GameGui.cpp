#include "Game/GameGui.h"
#include "Game/GameFrame.h"
#include "Game/GameVoice.h"

#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "Game/Menus/DriverVolumes.h"
#include "Game/Menus/LevelMusicName.h"
#include "Game/Menus/Pages/LoadingBar.h"
#include "Game/Menus/ZMenuManager.h"
#include "Game/ProgramState.h"
#include "Game/VideoTexture/GuiVideoPlayer.h"

#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Dialogs/ZDxVideoPlayer.h"
#include "Platform/DirectInput8/DirectInput8.h"
#include "Platform/Win/User/Messages.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/api/ZSelectionExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/sound/ZLevelMusic.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"
#include "Zelkor/level/ZLoadingProgress.h"
#include "Zelkor/scene/ZSceneManager.h"

#include <string>

namespace {

// Whether the pointer is over a dialog, as the GUI library last found it; the engine's hover and clicks ignore the
// world under a dialog.
bool overGui = false;

} // namespace

void Game::InitGUI() {
    // The dialogs' pictures lie in the dialog folder below the GUI data's search path.
    const ZTPath* gui = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_GUI);
    const std::u16string folder = (gui ? std::u16string(gui->GetPath()) : u"") + u"dxGUI\\";
    GlimraInit(folder.c_str(), ScreenWidth, ScreenHeight);
}

void Game::StartGUIDevice(HWND window) {
    (void)GlimraOnCreateDevice(ZRenderDevice::Device, window);
    Zelkor::SetMenuOverlay([] { ZMenuManager::GetInstance().RenderProgressBar(); });
    Zelkor::SetVoiceTextReceiver(
        [](const char16_t* text, uint32_t colour) { ZMenuManager::GetInstance().SetVoiceCommand(text, colour); });
    SetLoadingBarSetter(SetLoadingBar);
    SetLevelMusicSource(LevelMusicName);
    GlimraSetVideoPlayerFactory(MakeGuiVideoPlayer);
    // The sound options offer voice commands only where they can be heard.
    ZMenuManager::GetInstance().GetDialogs().SetVoiceAvailable(IsVoiceListening());
}

void Game::StopGUIDevice() {
    SetLoadingBarSetter(nullptr);
    SetLevelMusicSource(nullptr);
    GlimraSetVideoPlayerFactory(nullptr);
    ZMenuManager::GetInstance().Clear();
    GlimraOnDestroyDevice();
}

void Game::OpenMainMenu() {
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    const int32_t player = profiles.GetDefaultPlayer();
    SetDriverVolumesOf(profiles, player);
    ZMenuManager& menus = ZMenuManager::GetInstance();
    menus.OpenMainMenu();
}

void Game::PlayLoadedLevel(const std::u16string& fileName) {
    ZMenuManager& menus = ZMenuManager::GetInstance();
    menus.TakeLevelOfFile(fileName);
    menus.PlayLevel();
}

bool Game::SaveProfilesBeforeQuit() {
    return ZMenuManager::GetInstance().SaveProfilesBeforeQuit();
}

bool Game::IsMessageShown() {
    return ZMenuManager::GetInstance().IsVisible(u"Message") != nullptr;
}

void Game::UpdateMenuKeys() {
    static bool escapeHeld = false;
    static bool tabHeld = false;
    ZMenuManager& menus = ZMenuManager::GetInstance();
    const bool escape = ZelkorInputIsKey(DIK_ESCAPE);
    if (escape && !escapeHeld)
        menus.ProcessEscape();
    escapeHeld = escape;
    const bool tab = ZelkorInputIsKey(DIK_TAB);
    if (tab && !tabHeld)
        menus.ShowObjectivesMenu();
    tabHeld = tab;
}

void Game::UpdateGUI(float step, const MSG* message) {
    // During a left drag the dialogs get no messages: the drag's moves and release are the selection box's.
    if (message && !IsLeftDragging()) {
        GlimraWndProc(message->hwnd, message->message, message->wParam, message->lParam, overGui);
        ZelkorEngineMouseOverGUI(overGui);
        // A press on a dialog, or any press while the menus have the game, is the GUI's.
        const bool pressed = message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK ||
                             message->message == WM_RBUTTONDOWN || message->message == WM_RBUTTONDBLCLK;
        if (pressed && (overGui || ZelkorGetGameState() != ZGS_PLAYING))
            NoteGuiPress(message->message == WM_RBUTTONDOWN || message->message == WM_RBUTTONDBLCLK ? 1 : 0);
    }
    // While a mission is played the scene's update runs the menus' events.
    if (ZelkorGetGameState() != ZGS_PLAYING)
        ZSceneManager::GetInstance().UpdateGui(step);
}

bool Game::IsPointerOverGUI() {
    return overGui;
}

bool Game::IsGuiAt(int32_t x, int32_t y) {
    return Glimra::GetSingleton().HasControlAt(x, y);
}
