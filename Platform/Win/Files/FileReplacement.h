// Replacing a file whole: the new content is written to a temporary file beside it, flushed and renamed over it,
// so that no reader ever sees half a file.
//
// A target that is a link is replaced where the link leads: the link stays, and the file it names gets the content.
// The temporary, "<target>.tmp<process id>-<count>", is made anew (never through a link, never over a file that
// stands under its name) and stays locked while its writer lives: what tells a killed writer's temporary from a live
// one's, in any process and any pid namespace, is that nobody holds its lock. Where the file system keeps no locks
// (said once on stderr) the temporary is written unlocked, as a single copy would write it, and still removed
// whenever the write fails.
#pragma once

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Handle.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace DiskFile {

class Replacement {
public:
    // Makes the temporary beside the file that `target` names (where its links lead), after removing the
    // temporaries that killed writers of that file left there. With links refused (the game's own files), a link
    // at `target` is never followed: the rename replaces the link itself.
    explicit Replacement(const std::string& target, Links links = Links::Follow);
    // Removes the temporary unless it was committed.
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool IsOpen() const { return Descriptor >= 0; }
    // Why the temporary could not be made, written or put in the target's place, as a clause for messages ("it is a
    // named pipe, not a file", "the disk took only part of it (No space left on device)"); empty while nothing
    // failed.
    const std::string& Refusal() const { return Why; }
    // The error number of that failure (ELOOP for a link loop, EEXIST when every name is taken); 0 while nothing
    // failed.
    int ErrorNumber() const { return Error; }
    // The file that the rename replaces: the target, or the file its links lead to.
    const std::string& Target() const { return Final; }
    const std::string& TemporaryName() const { return Temporary; }

    // Appends the bytes to the temporary.
    [[nodiscard]] bool Write(const void* data, size_t size);
    // A handle for WriteFile that writes at the temporary's position; the caller closes it before Commit.
    // INVALID_HANDLE_VALUE when the temporary is not open.
    HANDLE NewWriteHandle() const;
    // A C stream reading and writing the temporary; the caller closes it before Commit. Null when it is not open.
    std::FILE* NewStream() const;
    // Flushes the temporary to the disk, gives it the target's permissions when the target exists and renames it
    // over the target. On failure the temporary is removed and the target stays as it was.
    [[nodiscard]] bool Commit();

private:
    void Fail(int error, std::string why);

    std::string Final;
    std::string Temporary;
    std::string Why;
    bool LinksFollowed = true;
    int Error = 0;
    int Descriptor = -1;
};

// True for a failure that room on the disk or the right to write the folder would mend (a full disk or quota, a
// folder or disk that may not be written), as opposed to a link loop or names that are taken.
bool NeedsRoomOrRights(int error);

// Replaces the file's content with data (where its links lead); false when it could not be written, the old file
// then stays.
bool Write(const std::string& path, const void* data, uint32_t size);

// Removes every temporary in the folder, whatever the rest of its target's name, of a target whose name ends with
// `suffix` and whose writer has ended: those of a target whose name changes from save to save (quick saves carry
// the time) are never swept by a later save of the same target. Files of other targets stay, whatever their names,
// as do links under a temporary's name.
void RemoveStaleTemporariesIn(const std::string& folder, const std::string& suffix);

} // namespace DiskFile
