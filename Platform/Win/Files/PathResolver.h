// Finds files on a case-sensitive disk by names written for a case-insensitive one.
//
// A name may use '\' or '/' and any mix of case. Each component is looked up in a cached listing of its folder:
// the exactly matching name wins; otherwise among the names that match without case the byte-wise smallest one is
// taken, so an ambiguous name always resolves to the same file. A folder's listing is read again when the folder's
// modification time changes, or for all folders after InvalidatePathCache(). Resolved names use '/' and stay
// relative when the input was relative.
#pragma once

#include <string>
#include <string_view>

namespace Win {

// Resolves an existing file or folder. On failure `resolvedUtf8` holds the longest existing part resolved and the
// rest as given (for messages).
bool ResolvePath(std::string_view path, std::string& resolvedUtf8);
bool ResolvePath(std::u16string_view path, std::string& resolvedUtf8);

// Resolves an existing file as ResolvePath does and remembers the answer: while the folder that holds the resolved
// file keeps its identity and modification time, the same answer comes from one look at that folder instead of one
// per component. Any rename, removal or creation in that folder, or a rename of a folder on the way, is noticed;
// the file itself is not looked at (the caller opens or stamps it anyway).
bool ResolveFilePath(std::string_view path, std::string& resolvedUtf8);
bool ResolveFilePath(std::u16string_view path, std::string& resolvedUtf8);

// Resolves a path for a file that may not exist yet: the folder part must exist; the last component takes the
// spelling of an existing entry when there is one and is kept as given otherwise.
bool ResolvePathForCreate(std::string_view path, std::string& resolvedUtf8);
bool ResolvePathForCreate(std::u16string_view path, std::string& resolvedUtf8);

void InvalidatePathCache();

// The current folder as UTF-8 ("." when it cannot be read).
std::string CurrentFolder();

// True when the existing file or folder `path` lies inside the existing folder `folder` once every link on the way
// to either is followed: a link inside the folder that leads out of it lies outside. Both are resolved as
// ResolvePath resolves them.
bool LiesInsideFolder(std::u16string_view path, std::u16string_view folder);

// True when the existing entry `path` stands in the existing folder `folder` or in a folder below it, once every
// link on the way to the entry's own folder is followed; the entry itself may be a link that leads anywhere (as
// installs that link each file of the game from elsewhere make). Both are resolved as ResolvePath resolves them.
bool EntryLiesInsideFolder(std::u16string_view path, std::u16string_view folder);

// True for a relative name that stays inside the folder it is looked up in: not empty, no leading separator, no
// drive letter, no ".." component, no null character.
bool IsSafeDataName(std::string_view name);
bool IsSafeDataName(std::u16string_view name);

} // namespace Win
