// A change to the player profiles that their store did not take (another copy of the game held it past the wait,
// or it could not be written), kept in a file of its own beside the store, "profiles.pending.<n>", so that the next
// start of the game finds it and saves it: nothing a player made or removed is lost at quit. The file holds the
// store's profiles as the change found them, the profiles after it, the default player's name and the id of the
// store it was made against, as lines of text:
//   VardanePendingProfiles 1
//   S <store id>
//   D <default player's name>
//   B <name> <status1> <status2> <status> <difficulty> <master> <music> <2-D> <3-D> <voice> <voice confirm>
//   A <name> ... (the same fields)
//   E <number of lines between the first and this one>
// with each name as "x" and the hex digits of its UTF-8 bytes. These are the game's own files: never read or
// written through a link.
#pragma once

#include "Zelkor/game/profiles/ZPlayerProfile.h"

#include <cstdint>
#include <string>
#include <vector>

struct ZPendingProfileChange {
    std::vector<PLAYERPROFILE> Before;
    std::vector<PLAYERPROFILE> After;
    std::u16string DefaultPlayer;
    uint32_t StoreId = 0;
};

// The file's text for the change.
std::string ZFormatPendingProfiles(const ZPendingProfileChange& change);
// Reads the text; false, leaving `change` unspecified and the reason in `why` (words that follow "could not be
// saved:"), when it is damaged or cut short, was kept by a newer version of the game, holds more profiles than a
// store may, or makes or changes a profile that the menus would not make (ZProfileRules.h). Names come back without
// control characters, as the store's own do; two profiles may share a name, as the profile dialog makes them after
// asking.
[[nodiscard]] bool ZParsePendingProfiles(const std::string& text, ZPendingProfileChange& change, std::string& why);
// Empty when every profile of `after` that is made or changed since `before` keeps what the menus make of a profile
// (ZProfileRules.h), the ones found in the store and left alone going unheld; otherwise the first broken, in words
// that follow "could not be saved:". A change applied to a store other than the one it was made against makes every
// profile it holds: it is held with no `before`.
[[nodiscard]] std::string ZPendingRuleBroken(const std::vector<PLAYERPROFILE>& before,
                                             const std::vector<PLAYERPROFILE>& after);
// The pending files of the folder under the names the game gives them ("profiles.pending.1" to
// "profiles.pending.1000"), lowest number first; `others` gets the names that begin alike but that the game never
// gives ("profiles.pending.01", "profiles.pending.0"), which are not read.
std::vector<std::string> ZPendingProfileFiles(const std::string& folder, std::vector<std::string>* others = nullptr);
// Reads one; false, with the reason in `why`, when it cannot be read (a link, no regular file, too large) or
// ZParsePendingProfiles refuses it.
[[nodiscard]] bool ZReadPendingProfiles(const std::string& path, ZPendingProfileChange& change, std::string& why);
// Keeps the change in a new file under the first free name of the folder; its path, or empty with the reason in
// `why` (words that follow "could not be kept:").
std::string ZKeepPendingProfiles(const std::string& folder, const ZPendingProfileChange& change, std::string& why);
// Puts the change in place of the kept file at path (a link there is replaced, never followed); false, with the
// reason in `why`, when it could not be written (the file then stays as it was).
[[nodiscard]] bool ZReplacePendingProfiles(const std::string& path, const ZPendingProfileChange& change,
                                           std::string& why);
// Gives a kept change that cannot be saved (whatever stands under its name: a file, a folder, a link itself) the
// first free name "profiles.unsaved.<n>" beside it, where no later start reads it again and the player finds it;
// its new path, or empty with the reason in `why`.
std::string ZSetPendingProfilesAside(const std::string& path, std::string& why);
