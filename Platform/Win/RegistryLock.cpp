#include "Platform/Win/RegistryLock.h"

#include "Platform/Win/Files/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace {

// How often a call tries a held lock again while it waits.
constexpr std::chrono::milliseconds kRetry{5};

int lockFile = -1;
int lockFolder = -1;
// Set when a wait ran out: until the lock is free again, calls try once and go on without waiting.
bool givenUp = false;
bool refusedByHolder = false;
std::string refusal;
// Each trouble is said once on stderr, not at every call.
bool fileTroubleSaid = false;
bool folderTroubleSaid = false;
bool unsupportedSaid = false;
std::string notice;
int lockFileRefusal = 0;

std::string LockTroubleInParentheses(int error) {
    return std::string(" (") + std::strerror(error) + ")";
}

// Opens the lock file, never through a link (a link planted there would have the lock made where it leads); -1
// with the reason, as words that follow its path, when it cannot be used.
int OpenLockFile(const std::string& path, std::string& why) {
    if (lockFileRefusal != 0) {
        why = "cannot be opened" + LockTroubleInParentheses(lockFileRefusal);
        return -1;
    }
    const int file = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (file < 0) {
        why = errno == EISDIR  ? "is a folder, not a lock file"
              : errno == ELOOP ? "is a link, not a lock file"
                               : "cannot be opened" + LockTroubleInParentheses(errno);
        return -1;
    }
    struct stat status {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        why = "is no regular file";
        return -1;
    }
    return file;
}

enum class Wait { Held, Busy, Unsupported, Failed };

// Tries the lock until it is held or `wait` has passed since `start` while another process holds it.
Wait WaitFor(int descriptor, const std::string& path, std::chrono::steady_clock::time_point start,
             std::chrono::milliseconds wait, bool& told, int& error) {
    while (true) {
        error = Win::LockFile(descriptor, Win::LockKind::ExclusiveNow);
        if (error == 0)
            return Wait::Held;
        if (Win::LocksUnsupported(error))
            return Wait::Unsupported;
        if (error != EWOULDBLOCK)
            return Wait::Failed;
        const auto waited = std::chrono::steady_clock::now() - start;
        if (givenUp || waited >= wait)
            return Wait::Busy;
        // A holder that lets go at once is another copy at work; one that holds on is worth a word.
        if (!told && waited >= wait / 10) {
            told = true;
            std::fprintf(stderr,
                         "Registry: waiting up to %lld ms for %s, which another process holds (a copy of the game "
                         "that is stopped or hangs?)\n",
                         static_cast<long long>(wait.count()), path.c_str());
        }
        std::this_thread::sleep_for(kRetry);
    }
}

void CloseBoth() {
    if (lockFile >= 0)
        ::close(lockFile);
    if (lockFolder >= 0)
        ::close(lockFolder);
    lockFile = lockFolder = -1;
}

} // namespace

namespace Win::StoreLock {

Outcome Take(const std::string& folder, std::chrono::milliseconds wait) {
    const std::string lockPath = folder + "/registry.lock";
    refusal.clear();
    refusedByHolder = false;
    std::string fileTrouble;
    lockFile = OpenLockFile(lockPath, fileTrouble);
    if (lockFile < 0 && !fileTroubleSaid) {
        fileTroubleSaid = true;
        std::fprintf(stderr, "Registry: %s %s; the store's folder %s is locked in its place\n", lockPath.c_str(),
                     fileTrouble.c_str(), folder.c_str());
    }
    lockFolder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int folderError = lockFolder < 0 ? errno : 0;
    const auto start = std::chrono::steady_clock::now();
    bool told = false, held = false, unsupported = false;
    int unsupportedError = 0;
    // The file first, then the folder, in every copy: no two copies wait for each other's second lock.
    for (const auto& [descriptor, path] : {std::pair{lockFile, lockPath}, std::pair{lockFolder, folder}}) {
        if (descriptor < 0)
            continue;
        int error = 0;
        const Wait got = WaitFor(descriptor, path, start, wait, told, error);
        if (got == Wait::Busy) {
            if (!givenUp)
                std::fprintf(stderr,
                             "Registry: %s is still held after %lld ms; going on without it: the store is read, but "
                             "nothing is written to it until the lock is free\n",
                             path.c_str(), static_cast<long long>(wait.count()));
            givenUp = true;
            refusedByHolder = true;
            refusal = "another process holds " + path + " (a copy of the game that is stopped or hangs?)";
            CloseBoth();
            return Outcome::Refused;
        }
        held = held || got == Wait::Held;
        if (got == Wait::Unsupported) {
            unsupported = true;
            unsupportedError = error;
        }
        if (got == Wait::Failed && descriptor == lockFile)
            fileTrouble = "cannot be locked" + LockTroubleInParentheses(error);
        if (got == Wait::Failed && descriptor == lockFolder)
            folderError = error;
    }
    givenUp = false;
    if (held)
        return Outcome::Held;
    if (unsupported) {
        if (!unsupportedSaid) {
            unsupportedSaid = true;
            notice = "its folder " + folder + " keeps no file locks" + LockTroubleInParentheses(unsupportedError) +
                     ", so copies of the game running at once are not kept from writing it over each other";
            std::fprintf(stderr, "Registry: %s; it is written as by a single copy\n", notice.c_str());
        }
        return Outcome::Alone;
    }
    refusal = "neither its lock file " + lockPath + " (which " + fileTrouble + ") nor its folder can be locked" +
              LockTroubleInParentheses(folderError);
    if (!folderTroubleSaid) {
        folderTroubleSaid = true;
        std::fprintf(stderr,
                     "Registry: %s: nothing is written to the store, so that no copy of the game writes over "
                     "another's\n",
                     refusal.c_str());
    }
    CloseBoth();
    return Outcome::Refused;
}

void Release() {
    CloseBoth();
}

bool RefusedByHolder() {
    return refusedByHolder;
}

std::string Refusal() {
    return refusal;
}

std::string TakeNotice() {
    return std::exchange(notice, std::string());
}

void Reset() {
    givenUp = refusedByHolder = false;
    fileTroubleSaid = folderTroubleSaid = unsupportedSaid = false;
    refusal.clear();
    notice.clear();
}

int SetLockFileRefusalForTests(int error) {
    return std::exchange(lockFileRefusal, error);
}

} // namespace Win::StoreLock
