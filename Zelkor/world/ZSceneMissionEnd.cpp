// The end of a mission, which the menus show.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/game/mission/ZMissionMenus.h"

// With menus, the menus show the end and Status is left unchanged. Without them, Status records
// the outcome and the text is logged, as an empty string when it is null.
void ZSceneManager::ShowMissionEnd(const char16_t* text, bool victory) {
    if (ZMissionMenus* menus = ZMissionMenus::Get()) {
        menus->ShowMissionEnd(text, victory);
        return;
    }
    Status = victory ? Won : Lost;
    if (Global && Global->MainLog)
        Global->MainLog->Print(u"Mission end (no menus to show it): %s", text ? text : u"");
}
