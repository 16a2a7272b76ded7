/*
 * Takes and releases flock locks, retrying when a signal interrupts the wait. A process-wide
 * error, when nonzero, is returned by every lock-taking call instead of locking.
 */
#include "Platform/Win/Files/FileLock.h"

#include <sys/file.h>

#include <atomic>
#include <cerrno>

namespace {

std::atomic<int> injectedFailure{0};

} // namespace

namespace Win {

int LockFile(int descriptor, LockKind kind) {
    // Releases skip the injected failure, so a lock taken before a test sets one can still be let
    // go.
    if (kind != LockKind::Release)
        if (const int failure = injectedFailure.load())
            return failure;
    const int how = kind == LockKind::Exclusive      ? LOCK_EX
                    : kind == LockKind::ExclusiveNow ? LOCK_EX | LOCK_NB
                                                     : LOCK_UN;
    while (flock(descriptor, how) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

bool LocksUnsupported(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

int SetLockFailureForTests(int error) {
    return injectedFailure.exchange(error);
}

} // namespace Win
