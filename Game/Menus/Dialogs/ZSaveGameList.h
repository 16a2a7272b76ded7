// What the savegame dialogs share: the filter that makes a typed name a safe file name, the savegames of a
// player listed newest first, and the engine's save and load that the dialogs call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ZGUIDialog;
struct ZSaveGameHead;

// At most this many units of a typed name are kept, so that the file name stays within the system's limit.
constexpr size_t ZSAVEGAME_NAME_UNITS = 80;

// The typed name with each of % \ / : ; * ? < > | # " ' and every control character replaced by an underscore,
// cut to ZSAVEGAME_NAME_UNITS units (never inside a surrogate pair).
std::u16string SaveGameFileName(const std::u16string& typed);
// The head of the savegame file; false when it does not open or its head is refused.
bool ReadHeadOf(const std::u16string& path, ZSaveGameHead& head);
// True when the savegame of that (filtered) name opens for reading.
bool SaveGameExists(const std::u16string& name);
// The names (without ".sav") of the savegames whose head names that player, newest first.
std::vector<std::u16string> SaveGamesOf(const std::u16string& player);
// The savegame dialog's "listBoxID" emptied and filled with the current player's savegames, with the selection
// handler; its "EditID" emptied.
void FillSaveGameList(ZGUIDialog& dialog);
// A briefing name that a savegame may name: "briefing_" and three letters or digits, as the dialog files are named.
bool IsBriefingName(const std::u16string& name);
// The briefing to show while a savegame loads: the one its head names, or for the quick save's "briefing_xxx", which
// names no level, the briefing of the campaign level whose file it holds; empty when there is none of ours.
std::u16string BriefingOfSaveGame(const ZSaveGameHead& head);

// What a savegame is loaded over: nothing (from the main menu), the mission in play, kept aside meanwhile so that a
// refused load leaves it as it was (ReadSaveGameOverMission), or a mission in play that cannot be kept, which the
// player agreed to lose should the load be refused (ReadSaveGameOverUnkeptMission).
enum class ZLoadOver { Nothing, KeptMission, UnkeptMission };

// The savegame operations the dialogs run on the engine; tests put their own in.
struct ZSaveGameActions {
    // Writes the running mission under the name with the briefing name; 0 or a failure code.
    std::function<int32_t(const char16_t* name, const char16_t* briefing)> Save;
    // Loads the savegame of that name; 0 or a failure code.
    std::function<int32_t(const char16_t* name, ZLoadOver over)> Load;
    // Why the last load was refused, in words for the player; empty when nothing says.
    std::function<std::u16string()> Refusal;
};
// The central object's: a frame drawn before and after the save, and its level record.
ZSaveGameActions EngineSaveGameActions();
