#include "Game/Menus/Dialogs/ZMenuDialogs.h"

#include "Zelkor/core/global/ZGameState.h"

#include "Platform/Win/Thread.h"
#include "Platform/Win/User/Messages.h"

ZMenuDialogs::ZMenuDialogs(ZMenuManager& menus)
    : MainThread(GetCurrentThreadId()), Question(menus), Options(menus), Profiles(menus, Question),
      Save(menus, Question, Briefing), Load(menus, Question, Briefing) {}

void ZMenuDialogs::QuitApp() {
    if (ZelkorGetGameState() == ZGS_PLAYING) {
        ZelkorSetGameState(ZGS_MENU_IN_GAME);
        QuitAskedDuringPlay = true;
    }
    Question.Ask(
        ZQK_QUIT, u"ZMM_QUIT_APP", true, [this] { (void)PostThreadMessageW(MainThread, WM_QUIT, 0, 0); },
        [this] {
            if (!QuitAskedDuringPlay)
                return;
            QuitAskedDuringPlay = false;
            ZelkorSetGameState(ZGS_PLAYING);
        });
}

void ZMenuDialogs::SetSaveGameActions(const ZSaveGameActions& actions) {
    Save.SetActions(actions);
    Load.SetActions(actions);
}
