// The menus' driver: dialogs loaded by name and kept for the life of the program, shown by pushing them onto the
// GUI library's list of active dialogs, polled once per frame for a clicked control whose id goes to the handler
// of the dialog's name; and the timed "Message" dialog. Main thread only. Names compare without case.
#pragma once

#include "Game/Menus/ZMenuReports.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ZGUIDialog;
class ZMenuDialogs;

class ZMenuManager {
public:
    // A dialog's click handler: the dialog and the clicked control's id; its result is ProcessEvent's.
    using Handler = std::function<int(ZGUIDialog& dialog, const char16_t* id)>;
    // A dialog's preparation each time LoadGUI shows it.
    using Preparer = std::function<void(ZGUIDialog& dialog)>;

    static ZMenuManager& GetInstance();

    ZMenuManager();
    ~ZMenuManager();
    ZMenuManager(const ZMenuManager&) = delete;
    ZMenuManager& operator=(const ZMenuManager&) = delete;

    // The folder whose "data\gui\dxgui" holds the dialog files; the file system's root by default.
    void SetRootDir(const std::u16string& folder) { RootDir = folder; }
    // The cached dialog of that name, or a new one loaded from its dialog file (a missing file gives an empty
    // dialog, cached all the same); not shown.
    ZGUIDialog* GetMenu(const char16_t* name);
    // Shows the dialog on top, enabled; with disableOthers the dialogs below stop taking input.
    ZGUIDialog* LoadGUI(const char16_t* name, bool disableOthers);
    // Makes a dialog built elsewhere known by its name; the caller keeps it alive while the manager lives.
    void RegisterTemplate(ZGUIDialog* dialog);
    // Gives the dialogs of that name their click handler.
    void SetHandler(const char16_t* name, Handler handler);
    // Gives the dialogs of that name their preparation; LoadGUI first sets the interface sounds on its buttons.
    void SetPreparer(const char16_t* name, Preparer preparer);

    // The first active dialog of that name from the bottom, or null.
    ZGUIDialog* IsVisible(const char16_t* name) const;
    ZGUIDialog* GetTopMenu() const;
    const char16_t* GetGUIName() const;
    // Removes the topmost dialog and enables the one now on top.
    void CloseDlg();
    // Removes the dialog of that name when it is active and enables the one now on top.
    void CloseVisibleDlg(const char16_t* name);
    void Clear();

    // Once per frame: counts the message down, then hands at most one click to its dialog's handler.
    int ProcessEvent(float dt);
    // Shows the text in the "Message" dialog for 5 s plus one for every 16 units.
    void ShowMessage(const char16_t* text);
    float GetMessageTimer() const { return MessageTimer; }

    // When set, the next ProcessEvent asks whether to quit and nothing else that frame.
    static inline bool s_bQuitApplication = false;
    // Asks whether to quit (pausing a running mission); yes posts WM_QUIT to the main thread.
    void QuitApp();
    void SetMainThreadID(uint32_t threadId);
    // The options, profile, savegame and question dialogs (Game/Menus/ZMenuDialogs.h).
    ZMenuDialogs& GetDialogs() { return *Dialogs; }
    // The queued mission reports, shown one at a time.
    ZMenuReports& GetReports() { return Reports; }
    void AddReport(const char16_t* text, int32_t picture) { Reports.Add(text, picture); }
    void RemoveAllReports() { Reports.RemoveAll(); }
    // The game speed that the options choose: 0, 1 or 2.
    int32_t GetTimeScaleIdx() const { return TimeScaleIdx; }
    void SetTimeScaleIdx(int32_t index) { TimeScaleIdx = index; }

private:
    void ResetTimerOf(const char16_t* name);
    void EnableTop();
    const Handler* HandlerOf(const char16_t* name) const;
    void Prepare(ZGUIDialog& dialog);

    std::u16string RootDir;
    std::vector<std::unique_ptr<ZGUIDialog>> Owned;
    std::vector<ZGUIDialog*> Cache;
    std::vector<std::pair<std::u16string, Handler>> Handlers;
    std::vector<std::pair<std::u16string, Preparer>> Preparers;
    float MessageTimer = -1.0f;
    int32_t TimeScaleIdx = 1;
    ZMenuReports Reports;
    std::unique_ptr<ZMenuDialogs> Dialogs;
};
