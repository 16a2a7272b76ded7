// Links planted where the store's and the savegames' writers make their temporary files, as a hostile user would
// plant them to make the game write over the files they lead to.
#pragma once

#include "Platform/Win/Files/FileReplacement.h"

#include <filesystem>
#include <string>

// Plants links to `victim` under the names that the next `count` temporaries of `target` (a file, not a link) take
// in this process.
inline void PlantLinksUnderNextTemporaries(const std::string& target, const std::string& victim, int count) {
    // A replacement of another file beside the target shows which count the process's next temporary takes.
    std::string probe;
    {
        DiskFile::Replacement probing(target + ".probe");
        probe = probing.TemporaryName();
    }
    const size_t mark = probe.rfind(".tmp"), dash = probe.rfind('-');
    const std::string stem = target + probe.substr(mark, dash + 1 - mark);
    const int next = std::stoi(probe.substr(dash + 1)) + 1;
    for (int n = next; n < next + count; ++n)
        std::filesystem::create_symlink(victim, stem + std::to_string(n));
}
