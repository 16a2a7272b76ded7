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
// Reads the text; false, leaving `change` unspecified, when it is damaged or holds more profiles than a store may.
// Names come back without control characters, as the store's own do.
[[nodiscard]] bool ZParsePendingProfiles(const std::string& text, ZPendingProfileChange& change);
// The pending files of the folder, lowest number first.
std::vector<std::string> ZPendingProfileFiles(const std::string& folder);
// Reads one; false when it cannot be read (a link, no regular file, too large) or is damaged.
[[nodiscard]] bool ZReadPendingProfiles(const std::string& path, ZPendingProfileChange& change);
// Keeps the change in a new file under the first free name of the folder; its path, or empty with the reason in
// `why` (words that follow "could not be kept:").
std::string ZKeepPendingProfiles(const std::string& folder, const ZPendingProfileChange& change, std::string& why);
