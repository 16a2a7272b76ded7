/*
 * Keeps the game's menu dialogs and routes their events. Dialogs are loaded once by name and
 * cached, and handlers and per-dialog preparers sit in lists matched case-insensitively. LoadGUI
 * puts a cached dialog into the GUI library's list, runs its preparer and keeps a visible message
 * above it. The library's list order is the stacking order, with the last dialog on top.
 * ProcessEvent counts down the message timer, steps reports, credits and the selection list, then
 * offers pending events to handlers from the top dialog down.
 */
#include "Game/Menus/ZMenuManager.h"

#include "Game/Menus/Dialogs/ZMenuDialogs.h"
#include "Game/Menus/MenuMusic.h"
#include "Game/Menus/Pages/CreditsPage.h"
#include "Game/Menus/Pages/EngineSelection.h"
#include "Game/Menus/Pages/InGamePages.h"
#include "Game/Menus/Pages/InGamePanel.h"
#include "Game/Menus/Pages/MainMenuPages.h"
#include "Game/Menus/Pages/MissionEndPages.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

#include "Platform/Win/WideString.h"

namespace {

// A message stays up 5 seconds plus one second per 16 units of its length, so a length of 80 gives
// 5 + 80 / 16 = 10 seconds.
constexpr float MessageBaseSeconds = 5.0f;
constexpr float MessageUnitsPerSecond = 16.0f;

// Names are compared after case folding, so u"message" in ProcessEvent closes the dialog named
// u"Message".
bool SameName(const char16_t* a, const char16_t* b) {
    return Win::FoldCase(std::u16string_view(a)) == Win::FoldCase(std::u16string_view(b));
}

// The entry of that name takes the value, or one is appended.
template <class T> void PutNamed(std::vector<std::pair<std::u16string, T>>& list, const char16_t* name, T value) {
    for (auto& entry : list)
        if (SameName(entry.first.c_str(), name)) {
            entry.second = std::move(value);
            return;
        }
    list.emplace_back(name, std::move(value));
}

// The pointer points into the vector and stays valid only until a later PutNamed appends to it.
template <class T> const T* FindNamed(const std::vector<std::pair<std::u16string, T>>& list, const char16_t* name) {
    for (const auto& entry : list)
        if (SameName(entry.first.c_str(), name))
            return &entry.second;
    return nullptr;
}

// This is a copy of the library's list, bottom first, so callers can iterate it while handlers and
// closes change the real list; every listed dialog is taken to be a ZGUIDialog.
std::vector<ZGUIDialog*> ActiveDialogs() {
    std::vector<ZGUIDialog*> active;
    Glimra& gui = Glimra::GetSingleton();
    for (int i = 0; i < gui.GetDlgItemCount(); ++i)
        active.push_back(static_cast<ZGUIDialog*>(gui.GetDlgItem(i)));
    return active;
}

std::u16string FileSystemRoot() {
    ZFileSystem* files = ZSingleton<ZFileSystem>::GetInstancePtr();
    ZTPath* root = files ? files->GetPath(ZFSP_ROOT) : nullptr;
    return root ? root->GetPath() : ZFileSystem::Root();
}

} // namespace

ZMenuManager& ZMenuManager::GetInstance() {
    static ZMenuManager manager;
    return manager;
}

ZMenuManager::ZMenuManager()
    : RootDir(FileSystemRoot()), Reports(*this), Credits(std::make_unique<ZCreditsPage>()),
      Panel(std::make_unique<ZInGamePanel>()), EngineSelection(std::make_unique<ZEngineSelection>()),
      Music(std::make_unique<ZMenuMusic>()) {
    // The GUI library's list outlives the manager, whose dialogs leave it when they are destroyed.
    Glimra::GetSingleton();
    // The destructor clears this registration only while it still points here.
    ZMissionMenus::Set(this);
    SetHandler(u"Message", [this](ZGUIDialog&, const char16_t* id) {
        if (SameName(id, u"CancelID"))
            CloseVisibleDlg(u"Message");
        return 0;
    });
    // Prepare reads button sounds from Dialogs, so no dialog may be loaded before this line.
    Dialogs = std::make_unique<ZMenuDialogs>(*this);
    Dialogs->SetBriefingName(u"briefing_xxx");
    Reports.SetShower([this](const ZReportData& report) { ShowReport(report); });
    RegisterPages();
    Panel->SetSelection(EngineSelection.get());
}

ZMenuManager::~ZMenuManager() {
    if (ZMissionMenus::Get() == this)
        ZMissionMenus::Set(nullptr);
    // Templates from RegisterTemplate are forgotten too; only the dialogs in Owned are destroyed,
    // along with the members after this body.
    for (ZGUIDialog* dialog : Cache)
        Glimra::ForgetDialog(dialog);
}

// Searches the cache linearly by folded name; on a miss the file is loaded from RootDir and the
// dialog is kept in the cache from then on.
ZGUIDialog* ZMenuManager::GetMenu(const char16_t* name) {
    for (ZGUIDialog* dialog : Cache)
        if (SameName(dialog->GetName(), name))
            return dialog;
    auto dialog = std::make_unique<ZGUIDialog>();
    dialog->SetRootDir(RootDir.c_str());
    // A missing or damaged file leaves an empty dialog of that name: it is cached and shown all the same.
    if (!dialog->Load(name, true))
        dialog->SetName(name);
    // Owned holds the loaded dialogs; Cache holds non-owning pointers to them and to registered
    // templates, in one search order.
    Owned.push_back(std::move(dialog));
    Cache.push_back(Owned.back().get());
    return Cache.back();
}

ZGUIDialog* ZMenuManager::LoadGUI(const char16_t* name, bool disableOthers) {
    // Every shown dialog is disabled before the new one joins, so the dialogs below wait while the
    // new one, enabled next, and a re-raised message take input.
    if (disableOthers)
        for (ZGUIDialog* dialog : ActiveDialogs())
            dialog->Disable();
    ZGUIDialog* dialog = GetMenu(name);
    Glimra::GetSingleton().AddDialog(dialog);
    dialog->Enable();
    // The preparer runs after the dialog is in the list, and the message is raised last so it
    // stays above.
    Prepare(*dialog);
    KeepMessageOnTop();
    return dialog;
}

void ZMenuManager::KeepMessageOnTop() {
    ZGUIDialog* message = IsVisible(u"Message");
    if (!message)
        return;
    // Removing and adding again moves the message to the end of the list, which is the top;
    // enabling it undoes any disable from LoadGUI.
    Glimra::GetSingleton().RemoveDialog(message);
    Glimra::GetSingleton().AddDialog(message);
    message->Enable();
}

void ZMenuManager::Prepare(ZGUIDialog& dialog) {
    Dialogs->GetSounds().SetOnButtons(dialog);
    if (const Preparer* preparer = FindNamed(Preparers, dialog.GetName()))
        (*preparer)(dialog);
}

void ZMenuManager::SetPreparer(const char16_t* name, Preparer preparer) {
    PutNamed(Preparers, name, std::move(preparer));
}

void ZMenuManager::QuitApp() {
    Dialogs->QuitApp();
}

void ZMenuManager::SetMainThreadID(uint32_t threadId) {
    Dialogs->SetMainThreadID(threadId);
}

void ZMenuManager::RegisterTemplate(ZGUIDialog* dialog) {
    Cache.push_back(dialog);
}

void ZMenuManager::SetHandler(const char16_t* name, Handler handler, bool endsScan) {
    PutNamed(Handlers, name, std::move(handler));
    // The flag is stored inverted: a handler registered as ending the scan makes ProcessEvent
    // return its result at once.
    PutNamed(ScanGoesOn, name, !endsScan);
}

void ZMenuManager::RegisterPages() {
    // A later registration of the same name replaces an earlier one.
    RegisterMainMenuPages(*this);
    RegisterInGamePages(*this);
    RegisterMissionEndPages(*this);
    Credits->Register(*this);
}

const ZMenuManager::Handler* ZMenuManager::HandlerOf(const char16_t* name) const {
    return FindNamed(Handlers, name);
}

ZGUIDialog* ZMenuManager::IsVisible(const char16_t* name) const {
    for (ZGUIDialog* dialog : ActiveDialogs())
        if (SameName(dialog->GetName(), name))
            return dialog;
    return nullptr;
}

ZGUIDialog* ZMenuManager::GetTopMenu() const {
    const std::vector<ZGUIDialog*> active = ActiveDialogs();
    return active.empty() ? nullptr : active.back();
}

// Returns the top dialog while skipping messages, so closing and enabling act on the page beneath
// a shown message.
ZGUIDialog* ZMenuManager::GetTopMenuUnderMessage() const {
    const std::vector<ZGUIDialog*> active = ActiveDialogs();
    for (auto it = active.rbegin(); it != active.rend(); ++it)
        if (!SameName((*it)->GetName(), u"Message"))
            return *it;
    return nullptr;
}

const char16_t* ZMenuManager::GetGUIName() const {
    ZGUIDialog* top = GetTopMenu();
    return top ? top->GetName() : nullptr;
}

void ZMenuManager::CloseDlg() {
    if (ZGUIDialog* top = GetTopMenuUnderMessage()) {
        Glimra::GetSingleton().RemoveDialog(top);
        ResetTimerOf(top->GetName());
    }
    EnableTop();
}

void ZMenuManager::CloseVisibleDlg(const char16_t* name) {
    // GetMenu loads the named dialog into the cache if it is not there yet.
    Glimra::GetSingleton().RemoveDialog(GetMenu(name));
    ResetTimerOf(name);
    EnableTop();
}

void ZMenuManager::Clear() {
    Glimra::GetSingleton().RemoveAllDialogs();
    for (const char16_t* timed : {u"Message", u"report"})
        ResetTimerOf(timed);
}

ZMenuManager::ShownDialogs ZMenuManager::GetShownDialogs() const {
    ShownDialogs shown;
    for (ZGUIDialog* dialog : ActiveDialogs())
        shown.emplace_back(dialog, dialog->IsEnabled());
    return shown;
}

void ZMenuManager::ShowAgain(const ShownDialogs& dialogs) {
    Clear();
    for (const auto& [dialog, enabled] : dialogs) {
        Glimra::GetSingleton().AddDialog(dialog);
        if (enabled)
            dialog->Enable();
        else
            dialog->Disable();
    }
}

void ZMenuManager::ResetTimerOf(const char16_t* name) {
    if (SameName(name, u"Message"))
        MessageTimer = -1.0f;
    if (SameName(name, u"report"))
        Reports.Closed();
}

void ZMenuManager::EnableTop() {
    if (ZGUIDialog* top = GetTopMenuUnderMessage())
        top->Enable();
}

int ZMenuManager::ProcessEvent(float dt) {
    if (s_bQuitApplication) {
        QuitApp();
        s_bQuitApplication = false;
        return 0;
    }
    if (MessageTimer > 0.0f) {
        // For example, 0.1 s left with dt 0.16 gives -0.06, which closes the message and parks the
        // timer at -1.
        MessageTimer -= dt;
        if (MessageTimer <= 0.0f) {
            MessageTimer = -1.0f;
            CloseVisibleDlg(u"message");
        }
    }
    if (MainMenuOpened)
        ShowProfileStoreReport();
    if (Reports.GetTimer() > 0.0f)
        UpdateNoiseInReport();
    Reports.Step(dt);
    if (InGameDialog && IsVisible(u"ingame8"))
        UpdateSelectionList(false);
    if (IsVisible(u"credits"))
        Credits->Scroll(*this, dt);
    const std::vector<ZGUIDialog*> active = ActiveDialogs();
    // Going from the top down, each dialog with a pending event is offered to its handler; dialogs
    // without a handler are passed over.
    for (auto it = active.rbegin(); it != active.rend(); ++it) {
        ZGUIDialog* dialog = *it;
        if (!dialog->IsEvent())
            continue;
        const std::u16string id = dialog->GetEvent();
        const Handler* handler = HandlerOf(dialog->GetName());
        if (!handler)
            continue;
        const int result = (*handler)(*dialog, id.c_str());
        const bool* goesOn = FindNamed(ScanGoesOn, dialog->GetName());
        // A missing or false scan flag returns this handler's result; otherwise the scan goes on
        // and this result is dropped.
        if (!goesOn || !*goesOn)
            return result;
    }
    return 0;
}

void ZMenuManager::ShowProfileStoreReport() {
    // This runs on each ProcessEvent while the main menu is open; an empty report shows nothing.
    if (const std::u16string report = ZelkorGetPlayerProfileManager()->TakeStoreReport(); !report.empty())
        ShowMessage(report.c_str());
}

bool ZMenuManager::SaveProfilesBeforeQuit() {
    ZPlayerProfileManager& profiles = *ZelkorGetPlayerProfileManager();
    // Returns true when nothing is unsaved or saving succeeds; otherwise the store report is shown
    // as a message and false is returned.
    if (!profiles.HasUnsavedChange() || profiles.Save())
        return true;
    // A mission in play keeps its panel on top of a message: it pauses while the player reads.
    if (ZGameState::Get() == ZGS_PLAYING)
        PauseGame();
    ShowMessage((profiles.TakeStoreReport() + u" The game ends when you close this message.").c_str());
    return false;
}

void ZMenuManager::ShowMessage(const char16_t* text) {
    ZGUIDialog* dialog = GetMenu(u"Message");
    if (ZDxControl* message = dialog->GetControlByID(u"MessageID"))
        message->SetText(text);
    MessageFit.Fit(*dialog, u"MessageID");
    // Shown once, on top: a second copy in the list would outlast the timer, which closes only one.
    Glimra::GetSingleton().RemoveDialog(dialog);
    Glimra::GetSingleton().AddDialog(dialog);
    dialog->Enable();
    MessageTimer = MessageBaseSeconds + static_cast<float>(Win::WideLength(text)) / MessageUnitsPerSecond;
}
