// The lock that keeps copies of the program from writing the registry store at once: the lock file "registry.lock"
// in the store's folder and the folder itself, both held (the file first) from reading the store to writing it
// back. A lock file that cannot be used (a folder or a link in its place, a file of another user left by a run
// under sudo) leaves the folder's lock, so that the store is never written without one. Main use under the
// registry's own mutex: the state here is the process's.
#pragma once

#include <chrono>
#include <string>

namespace Win::StoreLock {

// What taking the lock came to.
enum class Outcome {
    // Held: the store may be read and written.
    Held,
    // Another process holds it past the wait, or neither the lock file nor the folder can be locked: the store is
    // read but not written, since another copy may write over it at any time. Refusal() says why.
    Refused,
    // The file system keeps no locks: the store is read and written as by a single copy. Notice() says so.
    Alone,
};

// Takes the lock of the store in `folder`. While another process holds it, waits at most `wait`, saying what it
// waits for once the wait grows long, then refuses; later calls try once without waiting until the lock is free.
Outcome Take(const std::string& folder, std::chrono::milliseconds wait);
// Lets go of what Take held.
void Release();
// True when the last Take was refused because another process holds the lock.
bool RefusedByHolder();
// Why the last Take was refused, as words that follow "the store is not written:"; empty when it was not.
std::string Refusal();
// Words for the player when the file system keeps no locks (said once a run, cleared by the call); empty else.
std::string TakeNotice();
// Forgets what was said and given up, as for a new store.
void Reset();
// Makes the lock file's opening fail with `error` (0: none), as a file of another user would; the one it replaces.
int SetLockFileRefusalForTests(int error);

} // namespace Win::StoreLock
