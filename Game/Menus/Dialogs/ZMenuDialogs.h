// The options, profile, savegame and question dialogs, and the entry points that the menu pages call:
//   OpenOptions(false)   the main menu's options     OpenOptions(true)   the escape menu's options
//   OpenProfiles()       the main menu's profiles    OpenSaveGame()      the escape menu's save
//   OpenLoadGame(false)  the main menu's load        OpenLoadGame(true)  the escape menu's load
//   QuitApp()            the quit question (also ZMenuManager::QuitApp and ZMenuManager::s_bQuitApplication)
//   GetQuestion()        any other question: Ask / Show, and Answer(ZQA_CANCEL) for Esc on "general"
//   SetBriefingName()    the briefing of the mission being started, which the next save writes
// One object per menu manager, made with it; main thread only.
#pragma once

#include "Game/Menus/Dialogs/ZLoadDialog.h"
#include "Game/Menus/Dialogs/ZOptionsDialog.h"
#include "Game/Menus/Dialogs/ZProfileDialog.h"
#include "Game/Menus/Dialogs/ZQuestionDialog.h"
#include "Game/Menus/Dialogs/ZSaveDialog.h"
#include "Game/Menus/ZMenuSounds.h"

#include <cstdint>
#include <string>

class ZMenuManager;

class ZMenuDialogs {
public:
    explicit ZMenuDialogs(ZMenuManager& menus);

    void OpenOptions(bool inGame) { Options.Open(inGame); }
    void OpenProfiles() { Profiles.Open(); }
    void OpenSaveGame() { Save.Open(); }
    void OpenLoadGame(bool inGame) { Load.Open(inGame); }
    // Asks whether to quit; a running mission pauses while it asks and goes on when the answer is no.
    void QuitApp();
    // The thread that receives WM_QUIT; the one that made the menu manager by default.
    void SetMainThreadID(uint32_t threadId) { MainThread = threadId; }
    void SetBriefingName(const std::u16string& name) { Briefing = name; }
    const std::u16string& GetBriefingName() const { return Briefing; }
    // The engine's savegame operations by default.
    void SetSaveGameActions(const ZSaveGameActions& actions);

    ZQuestionDialog& GetQuestion() { return Question; }
    ZMenuSounds& GetSounds() { return Sounds; }
    const ZOptionsDialog& GetOptions() const { return Options; }
    void SetVoiceAvailable(bool available) { Options.SetVoiceAvailable(available); }
    ZProfileDialog& GetProfiles() { return Profiles; }

private:
    uint32_t MainThread;
    bool QuitAskedDuringPlay = false;
    std::u16string Briefing;
    ZMenuSounds Sounds;
    ZQuestionDialog Question;
    ZOptionsDialog Options;
    ZProfileDialog Profiles;
    ZSaveDialog Save;
    ZLoadDialog Load;
};
