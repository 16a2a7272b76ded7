#include "Platform/Win/Files/FileReplacement.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileHandle.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

bool FlockRetrying(int fd, int how) {
    while (flock(fd, how) != 0)
        if (errno != EINTR)
            return false;
    return true;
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
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && FlockRetrying(fd, LOCK_EX | LOCK_NB) &&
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

Replacement::Replacement(const std::string& target) : Final(FileBehindLinks(target)) {
    if (Final.empty()) {
        Final = target;
        Why = "it is a link that leads round in a loop";
        return;
    }
    if (const std::string kind = NonFileKind(Final); !kind.empty()) {
        Why = "it is " + kind + ", not a file";
        return;
    }
    RemoveStaleTemporariesOf(FolderPart(Final), NamePart(Final), {});
    for (int tries = 0; tries < MostNameTries && Descriptor < 0; ++tries) {
        Temporary = TemporaryNameFor(Final);
        const int fd = open(Temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            Why = std::string("its folder takes no new file (") + std::strerror(errno) + ")";
            Temporary.clear();
            return;
        }
        // A sweep that took the new file before its lock removed it: the next name is tried.
        struct stat st;
        if (!FlockRetrying(fd, LOCK_EX) || fstat(fd, &st) != 0 || st.st_nlink == 0) {
            close(fd);
            continue;
        }
        Descriptor = fd;
    }
    if (Descriptor < 0) {
        Why = "every name for a new file beside it is taken";
        Temporary.clear();
    }
}

Replacement::~Replacement() {
    if (Descriptor < 0)
        return;
    // Removed while still locked, so that no sweep ever finds it unlocked.
    unlink(Temporary.c_str());
    close(Descriptor);
}

bool Replacement::Write(const void* data, size_t size) {
    return Descriptor >= 0 && WriteAll(Descriptor, static_cast<const uint8_t*>(data), size);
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
    const bool ok = fsync(Descriptor) == 0 &&
                    (stat(Final.c_str(), &st) != 0 || fchmod(Descriptor, st.st_mode & 07777) == 0) &&
                    std::rename(Temporary.c_str(), Final.c_str()) == 0;
    if (!ok)
        unlink(Temporary.c_str());
    close(Descriptor);
    Descriptor = -1;
    return ok;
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
