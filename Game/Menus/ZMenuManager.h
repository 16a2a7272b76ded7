// The menus' driver: dialogs loaded by name and kept for the life of the program, prepared and shown by pushing
// them onto the GUI library's list of active dialogs, polled once per frame for a clicked control whose id goes to
// the handler of the dialog's name; the timed "Message" dialog, the mission's reports and its end, the flow from
// the main menu into a level and back, and the in-game panel. Main thread only. Names compare without case.
#pragma once

#include "Game/Menus/MessageBoxFit.h"
#include "Game/Menus/ZMenuReports.h"
#include "Zelkor/game/mission/ZMissionMenus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ZCreditsPage;
class ZEngineSelection;
class ZMenuMusic;
class ZEntity;
class ZGUIDialog;
class ZInGamePanel;
class ZMenuDialogs;
class ZPanelSelection;

class ZMenuManager : public ZMissionMenus {
public:
    // A dialog's click handler: the dialog and the clicked control's id; its result is ProcessEvent's.
    using Handler = std::function<int(ZGUIDialog& dialog, const char16_t* id)>;
    // A dialog's preparation each time LoadGUI shows it.
    using Preparer = std::function<void(ZGUIDialog& dialog)>;

    static ZMenuManager& GetInstance();

    // Takes the mission scripts' reports and mission ends while it lives.
    ZMenuManager();
    ~ZMenuManager() override;
    ZMenuManager(const ZMenuManager&) = delete;
    ZMenuManager& operator=(const ZMenuManager&) = delete;

    // The folder whose "data\gui\dxgui" holds the dialog files; the file system's root by default.
    void SetRootDir(const std::u16string& folder) { RootDir = folder; }
    // The cached dialog of that name, or a new one loaded from its dialog file (a missing file gives an empty
    // dialog, cached all the same); not shown.
    ZGUIDialog* GetMenu(const char16_t* name);
    // Shows the dialog on top, enabled and prepared, under a message that is shown: the message stays above every
    // dialog and takes input while it shows. With disableOthers the dialogs below stop taking input.
    ZGUIDialog* LoadGUI(const char16_t* name, bool disableOthers);
    // Makes a dialog built elsewhere known by its name; the caller keeps it alive while the manager lives.
    void RegisterTemplate(ZGUIDialog* dialog);
    // Gives the dialogs of that name their click handler. A handler that ends the scan takes the frame's one
    // click; one that does not lets the dialogs below hand over theirs in the same frame.
    void SetHandler(const char16_t* name, Handler handler, bool endsScan = true);
    // Gives the dialogs of that name their preparation; LoadGUI first sets the interface sounds on its buttons.
    void SetPreparer(const char16_t* name, Preparer preparer);

    // The first active dialog of that name from the bottom, or null.
    ZGUIDialog* IsVisible(const char16_t* name) const;
    ZGUIDialog* GetTopMenu() const;
    // The topmost dialog other than the "Message" dialog, or null.
    ZGUIDialog* GetTopMenuUnderMessage() const;
    const char16_t* GetGUIName() const;
    // Removes the topmost dialog under a shown message (the message stays) and enables the one now on top of the
    // others.
    void CloseDlg();
    // Removes the dialog of that name when it is active and enables the one now on top.
    void CloseVisibleDlg(const char16_t* name);
    // Removes every dialog; a message or report removed so is over, and the next one shows at once.
    void Clear();
    // The active dialogs, bottom first, each with whether it takes input.
    using ShownDialogs = std::vector<std::pair<ZGUIDialog*, bool>>;
    ShownDialogs GetShownDialogs() const;
    // Shows exactly those dialogs again, as they were, in place of the active ones.
    void ShowAgain(const ShownDialogs& dialogs);

    // Once per frame: counts the message and the report down, shows what the player profiles' store has to tell
    // once the main menu has been opened (a save that was not written), scrolls the credits, then hands at most one
    // click to its dialog's handler.
    int ProcessEvent(float dt) override;
    bool IsDialogShown(const char16_t* name) const override { return IsVisible(name) != nullptr; }
    // Shows the text in the "Message" dialog for 5 s plus one for every 16 units, the box grown to the wrapped text.
    void ShowMessage(const char16_t* text);
    void ShowMessage(const std::u16string& text) override { ShowMessage(text.c_str()); }
    float GetMessageTimer() const { return MessageTimer; }

    // At quit: saves the player profiles when this copy changed them. False when their store refused the change (it
    // is kept beside the store for the next start): the "Message" dialog then says so over the paused game or the
    // menus, so that the player reads it before the game ends.
    bool SaveProfilesBeforeQuit();

    // When set, the next ProcessEvent asks whether to quit and nothing else that frame.
    static inline bool s_bQuitApplication = false;
    // Asks whether to quit (pausing a running mission); yes posts WM_QUIT to the main thread.
    void QuitApp();
    void SetMainThreadID(uint32_t threadId);
    // The options, profile, savegame and question dialogs (Game/Menus/Dialogs/ZMenuDialogs.h).
    ZMenuDialogs& GetDialogs() { return *Dialogs; }
    // The queued mission reports, shown one at a time.
    ZMenuReports& GetReports() { return Reports; }
    void AddReport(const char16_t* text, int32_t picture) { Reports.Add(text, picture); }
    void AddReport(const std::u16string& text, int32_t picture) override { Reports.Add(text.c_str(), picture); }
    void RemoveAllReports() override { Reports.RemoveAll(); }
    // Closes the report, pauses the game, keeps the campaign's progress and shows the victory or defeat screen.
    void ShowMissionEnd(const char16_t* text, bool victory) override;
    // The game speed that the options choose: 0, 1 or 2.
    int32_t GetTimeScaleIdx() const { return TimeScaleIdx; }
    void SetTimeScaleIdx(int32_t index) { TimeScaleIdx = index; }

    // The main menu alone on screen, in the menu state, with the game clock started again, and over it what the
    // player profiles' store has to tell.
    void OpenMainMenu();
    // Loads the campaign level of the level index under its briefing dialog, then shows "Continue".
    void StartLevel();
    // The level index and the briefing name of the main menu's test start of a level file: the second mission's
    // index under the first mission's briefing.
    void TakeTestStartLevel();
    // The level index and the briefing name of a level file of the levels folder played without the campaign's way
    // in: those of its row in the level table, or the test start's for a file of no row; a restart then loads it
    // under that briefing.
    void TakeLevelOfFile(const std::u16string& fileName);
    // Loads the level file at `path` under the current briefing dialog, then shows "Continue"; a level that
    // cannot be loaded leads back to the main menu with the reason.
    void LoadLevelUnderBriefing(const std::u16string& path);
    // Plays the loaded level with the in-game panel.
    void PlayLevel();
    // A savegame was loaded: once it plays, the mission's open objectives are reported one after another, so that a
    // player coming back reads again what is still to do (the reports shown before the save went with the load).
    void ReportOpenObjectivesOnPlay() { OpenObjectivesDue = true; }
    // Loads the running level again under the briefing dialog of the level that was running.
    void RestartLevel();
    // Drops the level and opens the main menu.
    void BackToMainMenu();
    // The Esc key: pauses into the escape menu, resumes from it, or presses the top dialog's Cancel button.
    void ProcessEscape();
    // The Tab key: opens or closes the objectives over a paused game.
    void ShowObjectivesMenu();
    // Pause (state 5, the game timer restarted) and resume (state 4).
    static void PauseGame();
    static void ResumeGame();
    // "briefing_" and the three-character code of the level being played.
    const char16_t* GetStrBriefing() const;
    // The main menu's music or the jingle of the mission's end.
    ZMenuMusic& GetMusic() { return *Music; }
    // The credits page, scrolled by ProcessEvent while it is shown.
    ZCreditsPage& GetCredits() { return *Credits; }
    // The panel of the level being played, once a level has been entered.
    ZGUIDialog* GetInGameDialog() const { return InGameDialog; }
    ZInGamePanel& GetPanel() { return *Panel; }
    // The selection that the panel shows and orders; null for the engine's (the default).
    void SetPanelSelection(ZPanelSelection* selection);
    // Refreshes the panel while it is shown (rebuild: its controls and special options anew) and keeps it on top
    // during play, so that a message or a report lies under it.
    void UpdateSelectionList(bool rebuild);
    // The panel's texts of the unit under the pointer, or empty ones for null.
    void ShowUnitInfo(ZEntity* entity);
    // The last voice command's text (kept by the caller) and colour.
    void SetVoiceCommand(const char16_t* text, uint32_t colour);
    // During play, the special options' reload clocks over the panel; the engine's heads-up display calls it after
    // the dialogs.
    void RenderProgressBar();

private:
    void ResetTimerOf(const char16_t* name);
    // Enables the topmost dialog under the message.
    void EnableTop();
    // A shown "Message" dialog goes back on top of what was opened over it, enabled.
    void KeepMessageOnTop();
    const Handler* HandlerOf(const char16_t* name) const;
    void Prepare(ZGUIDialog& dialog);
    void RegisterPages();
    // The report in the "Report" dialog under the in-game panel, and its flickering noise picture.
    void ShowReport(const ZReportData& report);
    void UpdateNoiseInReport();
    void ReportOpenObjectives();
    // Shows the player profiles' report in the "Message" dialog when there is one.
    void ShowProfileStoreReport();

    std::u16string RootDir;
    std::vector<std::unique_ptr<ZGUIDialog>> Owned;
    std::vector<ZGUIDialog*> Cache;
    std::vector<std::pair<std::u16string, Handler>> Handlers;
    // Dialogs whose handler lets the scan go on.
    std::vector<std::pair<std::u16string, bool>> ScanGoesOn;
    std::vector<std::pair<std::u16string, Preparer>> Preparers;
    float MessageTimer = -1.0f;
    ZMessageBoxFit MessageFit;
    ZMessageBoxFit ReportFit;
    bool OpenObjectivesDue = false;
    // Set once the main menu was opened: reports shown before would be cleared away by it.
    bool MainMenuOpened = false;
    int32_t TimeScaleIdx = 1;
    ZMenuReports Reports;
    std::unique_ptr<ZMenuDialogs> Dialogs;
    ZGUIDialog* ReportDialog = nullptr;
    ZGUIDialog* InGameDialog = nullptr;
    std::unique_ptr<ZCreditsPage> Credits;
    std::unique_ptr<ZInGamePanel> Panel;
    std::unique_ptr<ZEngineSelection> EngineSelection;
    std::unique_ptr<ZMenuMusic> Music;
};
