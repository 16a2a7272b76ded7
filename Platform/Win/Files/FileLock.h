// Advisory whole-file locks (flock) on open descriptors, with a failure that tests can put in: a file system that
// keeps no locks (a network home without a lock service) answers every lock with ENOLCK.
#pragma once

namespace Win {

// Taking the exclusive lock, waiting for it or not, or letting it go.
enum class LockKind { Exclusive, ExclusiveNow, Release };

// Takes or releases the lock of the descriptor, trying again when a signal interrupts the wait: 0, or the error
// number (EWOULDBLOCK while another holder has it and ExclusiveNow does not wait; ENOLCK, EOPNOTSUPP or EINVAL
// where the file system keeps no locks).
[[nodiscard]] int LockFile(int descriptor, LockKind kind);
// True for a lock error that says the file system keeps no locks, rather than that another holder has the lock.
bool LocksUnsupported(int error);
// Makes every LockFile that takes a lock fail with `error` from now on (0: none); the one it replaces.
int SetLockFailureForTests(int error);

} // namespace Win
