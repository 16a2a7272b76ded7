#include "Platform/Win/Files/FileReplacement.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileHandle.h"
#include "Platform/Win/Files/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// More links in a row than this are a loop.
constexpr int MostLinks = 40;
// Names taken by files that stand in the way (planted links among them) are passed over, up to this many.
constexpr int MostNameTries = 100;

std::string FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that `path` names once its links are followed (a link to a file not made yet names that file); empty
// when the links loop or one cannot be read.
std::string FileBehindLinks(std::string path) {
    for (int hop = 0; hop < MostLinks; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error)))
            return path;
        const std::string target = std::filesystem::read_symlink(path, error).string();
        if (error || target.empty())
            return {};
        path = target.front() == '/' ? target : FolderPart(path) + "/" + target;
    }
    return {};
}

// 0, or the error number of the write that failed (ENOSPC for a write the disk took only in part).
int WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= size_t(written);
    }
    return 0;
}

std::string WhyInParentheses(int error) {
    return std::string(" (") + std::strerror(error) + ")";
}

// Said once a process: where no locks are kept, a killed writer's temporary cannot be told from a live one's.
void SayLocksUnsupported(const std::string& folder, int error) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fprintf(stderr,
                     "Files: %s keeps no file locks%s; files there are written as by a single copy of the game, and "
                     "what a killed write leaves there is not swept\n",
                     folder.c_str(), WhyInParentheses(error).c_str());
}

// Whether `name` is "<target>.tmp<digits>" or "<target>.tmp<digits>-<digits>" for the target `target`, or for
// any target ending with `suffix` when `target` is empty.
bool IsTemporaryName(const std::string& name, const std::string& target, const std::string& suffix) {
    const size_t mark = name.rfind(".tmp");
    if (mark == std::string::npos || mark == 0)
        return false;
    const std::string owner = name.substr(0, mark);
    const bool ours = !target.empty() ? owner == target : owner.size() > suffix.size() && owner.ends_with(suffix);
    if (!ours)
        return false;
    const std::string rest = name.substr(mark + 4);
    const size_t dash = rest.find('-');
    const std::string process = rest.substr(0, dash);
    const std::string count = dash == std::string::npos ? "0" : rest.substr(dash + 1);
    const auto digits = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    return digits(process) && digits(count);
}

// Removes a temporary whose writer has ended: a regular file (a link is never followed) whose lock nobody holds.
void RemoveIfUnlocked(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened, named;
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && Win::LockFile(fd, Win::LockKind::ExclusiveNow) == 0 &&
        lstat(path.c_str(), &named) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
        unlink(path.c_str());
    close(fd);
}

void RemoveStaleTemporariesOf(const std::string& folder, const std::string& target, const std::string& suffix) {
    std::error_code error;
    std::vector<std::string> found;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (IsTemporaryName(it->path().filename().string(), target, suffix))
            found.push_back(it->path().string());
    for (const std::string& path : found)
        RemoveIfUnlocked(path);
}

std::string TemporaryNameFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

} // namespace

namespace DiskFile {

Replacement::Replacement(const std::string& target, Links links)
    : Final(links == Links::Follow ? FileBehindLinks(target) : target), LinksFollowed(links == Links::Follow) {
    if (Final.empty()) {
        Final = target;
        Fail(ELOOP, "it is a link that leads round in a loop");
        return;
    }
    struct stat named;
    const bool link = !LinksFollowed && lstat(Final.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
    if (const std::string kind = link ? std::string() : NonFileKind(Final); !kind.empty()) {
        Fail(EISDIR, "it is " + kind + ", not a file");
        return;
    }
    RemoveStaleTemporariesOf(FolderPart(Final), NamePart(Final), {});
    for (int tries = 0; tries < MostNameTries && Descriptor < 0; ++tries) {
        Temporary = TemporaryNameFor(Final);
        const int fd = open(Temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            Fail(errno, "its folder takes no new file" + WhyInParentheses(errno));
            Temporary.clear();
            return;
        }
        const int locked = Win::LockFile(fd, Win::LockKind::Exclusive);
        if (Win::LocksUnsupported(locked)) {
            SayLocksUnsupported(FolderPart(Final), locked);
        } else if (locked != 0) {
            // Made here and never locked: removed, so that no attempt leaves a file behind.
            unlink(Temporary.c_str());
            close(fd);
            Fail(locked, "its new file beside it cannot be locked" + WhyInParentheses(locked));
            Temporary.clear();
            return;
        }
        // A sweep that took the new file before its lock removed it: the next name is tried.
        struct stat st;
        if (fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        Descriptor = fd;
    }
    if (Descriptor < 0) {
        Fail(EEXIST, "every name for a new file beside it is taken");
        Temporary.clear();
    }
}

void Replacement::Fail(int error, std::string why) {
    Error = error;
    Why = std::move(why);
}

Replacement::~Replacement() {
    if (Descriptor < 0)
        return;
    // Removed while still locked, so that no sweep ever finds it unlocked.
    unlink(Temporary.c_str());
    close(Descriptor);
}

bool Replacement::Write(const void* data, size_t size) {
    if (Descriptor < 0)
        return false;
    const int error = WriteAll(Descriptor, static_cast<const uint8_t*>(data), size);
    if (error != 0)
        Fail(error, "the disk took only part of it" + WhyInParentheses(error));
    return error == 0;
}

HANDLE Replacement::NewWriteHandle() const {
    return Descriptor < 0 ? INVALID_HANDLE_VALUE : Win::WriteHandleOf(fcntl(Descriptor, F_DUPFD_CLOEXEC, 0));
}

std::FILE* Replacement::NewStream() const {
    const int fd = Descriptor < 0 ? -1 : fcntl(Descriptor, F_DUPFD_CLOEXEC, 0);
    std::FILE* stream = fd < 0 ? nullptr : fdopen(fd, "r+b");
    if (!stream && fd >= 0)
        close(fd);
    return stream;
}

bool Replacement::Commit() {
    if (Descriptor < 0)
        return false;
    struct stat st;
    bool ok = fsync(Descriptor) == 0;
    if (!ok)
        Fail(errno, "the disk did not take it whole" + WhyInParentheses(errno));
    // The old file's permissions go to the new one; a link that is replaced itself has none of its own to give.
    const bool earlier =
        (LinksFollowed ? stat(Final.c_str(), &st) : lstat(Final.c_str(), &st)) == 0 && S_ISREG(st.st_mode);
    ok = ok && (!earlier || fchmod(Descriptor, st.st_mode & 07777) == 0);
    if (!ok && Why.empty())
        Fail(errno, "its new file cannot take the old one's permissions" + WhyInParentheses(errno));
    ok = ok && std::rename(Temporary.c_str(), Final.c_str()) == 0;
    if (!ok && Why.empty())
        Fail(errno, "its new file cannot take the old one's place" + WhyInParentheses(errno));
    if (!ok)
        unlink(Temporary.c_str());
    close(Descriptor);
    Descriptor = -1;
    return ok;
}

bool NeedsRoomOrRights(int error) {
    return error == ENOSPC || error == EDQUOT || error == EACCES || error == EPERM || error == EROFS;
}

bool Write(const std::string& path, const void* data, uint32_t size) {
    Replacement file(path);
    return file.Write(data, size) && file.Commit();
}

void RemoveStaleTemporariesIn(const std::string& folder, const std::string& suffix) {
    if (!suffix.empty())
        RemoveStaleTemporariesOf(folder.empty() ? "." : folder, {}, suffix);
}

} // namespace DiskFile
