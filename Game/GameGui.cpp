#include "Game/GameGui.h"

#include "Game/Menus/DriverVolumes.h"
#include "Game/Menus/ZMenuManager.h"
#include "Game/ProgramState.h"

#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/ZGUIDialog.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include <string>

void Game::InitGUI() {
    const ZTPath* data = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_SCREENSHOTS);
    const std::u16string folder = (data ? std::u16string(data->GetPath()) : u"") + u"gui\\dxgui\\";
    GlimraInit(folder.c_str(), ScreenWidth, ScreenHeight);
}

void Game::StartGUIDevice(HWND window) {
    (void)GlimraOnCreateDevice(ZRenderDevice::Device, window);
}

void Game::StopGUIDevice() {
    ZMenuManager::GetInstance().Clear();
    GlimraOnDestroyDevice();
}

void Game::OpenMainMenu() {
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    const int32_t player = profiles.GetDefaultPlayer();
    SetDriverVolumesOf(profiles, player);
    ZMenuManager& menus = ZMenuManager::GetInstance();
    menus.Clear();
    ZGUIDialog* menu = menus.LoadGUI(u"main_menu", true);
    if (ZDxControl* current = menu->GetControlByID(u"CurrentProfileID"))
        current->SetText((std::u16string(u"Current Profile: ") + profiles.GetPlayerName(player)).c_str());
    if (const std::u16string report = profiles.TakeStoreReport(); !report.empty())
        menus.ShowMessage(report.c_str());
}

void Game::CloseMenus() {
    ZMenuManager::GetInstance().Clear();
}

void Game::UpdateGUI(float step, const MSG* message) {
    if (message) {
        bool overGui = false;
        GlimraWndProc(message->hwnd, message->message, message->wParam, message->lParam, overGui);
    }
    ZMenuManager::GetInstance().ProcessEvent(step);
}
