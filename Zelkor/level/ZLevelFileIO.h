// Opening level files for reading and replacing them safely: a file is written beside its target, flushed and
// renamed over it, so a failed or interrupted write leaves the previous file as it was. Only regular files are
// read or replaced: a named pipe in a file's place is refused with a line in the error log, never waited on.
#pragma once

#include "Platform/Win/Files/DiskFile.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

class ZLevelWriter;

using ZLevelFilePtr = std::unique_ptr<FILE, int (*)(FILE*)>;

// The file opened for binary reads (names are matched without case); null when it cannot be opened.
ZLevelFilePtr OpenLevelFile(const std::u16string& path);
// Writes the file through `body` and puts it in place (where a link at the path leads, unless links are refused:
// the game's own files replace a link at their name itself); false, with a line in the error log naming the file
// and why (the why also in `refusal` when one is given: "it is a folder, not a file"), when it could not be written
// or renamed (an old file then stays).
[[nodiscard]] bool ReplaceLevelFile(const std::u16string& path, const std::function<void(ZLevelWriter&)>& body,
                                    DiskFile::Links links = DiskFile::Links::Follow, std::u16string* refusal = nullptr);
