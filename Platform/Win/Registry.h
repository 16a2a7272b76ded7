// The registry: keys and values kept in one file of the user's configuration folder.
//
// The file is $XDG_CONFIG_HOME/vardane/registry ($XDG_CONFIG_HOME defaults to ~/.config). Every change rewrites it
// through a temporary file and a rename, so a crash never leaves half a file, and the file ends with a line that
// counts the lines before it, so a file cut short is seen. A store that is a link is written where the link leads.
// A damaged file, or something other than a regular file in its place, is kept beside it as "registry.damaged" (the
// next as "registry.damaged.2", and so on: no damage writes over an earlier copy), reported on stderr, and the store
// starts empty; one that cannot be kept (every name taken) is never written over. No file larger than the 16 MiB
// that are read is written. Copies of the program running at once share the file: each call holds the store's lock
// (RegistryLock.h) and reads the file again when another copy wrote it. A call waits for a lock that another
// process holds for at most five seconds, saying so on stderr, and then goes on without it: it reads the store but
// writes nothing until the lock is free, since the holder's write would land over its own. Nothing is written
// without a lock either; only where the file system keeps no locks is the store written as by a single copy.
// Key and value names are compared without case. All root keys live in the same file; access rights are not
// checked.
#pragma once

#include "Platform/Win/Handle.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000003u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results are ERROR_SUCCESS or an error number: ERROR_FILE_NOT_FOUND (no such key or value), ERROR_INVALID_HANDLE,
// ERROR_INVALID_PARAMETER, ERROR_MORE_DATA (the caller's buffer is too small; *dataSize tells the size needed). A
// change is kept for this run when the file is not written: ERROR_LOCK_VIOLATION (another process holds the lock),
// ERROR_NOT_LOCKED (no lock can be taken), ERROR_FILE_CORRUPT (the file is damaged and could not be kept),
// ERROR_FILE_TOO_LARGE (the file would be larger than is read), ERROR_DISK_FULL and ERROR_ACCESS_DENIED (the disk
// is full, or the file or its folder may not be written), ERROR_WRITE_FAULT (any other cause: a link loop, taken
// temporary names); RegistryWriteRefusal says why in words.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES attributes, PHKEY result, DWORD* disposition);
// With data null the size alone is returned.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
// Types REG_DWORD, REG_SZ and REG_BINARY; the bytes are stored as given.
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegCloseKey(HKEY key);

namespace Win {

// Holds the store for a read, change and write that no other copy of the program may come between: while it lives,
// the calls of this thread see the file as it was when it began and their changes are written once, at Commit or
// when it ends.
class RegistryTransaction {
public:
    RegistryTransaction();
    ~RegistryTransaction();
    // Writes the changes made so far (inside another transaction, when that one ends); ERROR_SUCCESS, or why they
    // were not written, as the calls' results say.
    [[nodiscard]] LONG Commit();
    RegistryTransaction(const RegistryTransaction&) = delete;
    RegistryTransaction& operator=(const RegistryTransaction&) = delete;

private:
    struct Access;
    std::unique_ptr<Access> access;
};

// The store's file.
std::string RegistryFilePath();
// The file that a damaged store file was kept as when it was read in this run; empty when it was sound.
std::string RegistrySetAsideFile();
// Why that file was set aside, as words that follow the store's name: "is damaged", "is a named pipe, not a file",
// "is larger (... bytes) than the 16 MiB a store is read up to"; empty when none was.
std::string RegistrySetAsideReason();
// Why the store's file that was loaded is damaged and could not be kept, as words that follow its name ("is
// damaged, and no name is free to keep it under (...)"); empty when it was not. Such a file is never written.
std::string RegistryUnkeptDamage();
// Why the last write of the store did not reach its file, as words for messages ("another process holds ...", "the
// disk took only part of it (No space left on device)"); empty after a write that did.
std::string RegistryWriteRefusal();
// Words for the player when the store's folder keeps no file locks, once a run (cleared by the call): "its folder
// ... keeps no file locks (...), so copies of the game running at once are not kept from writing it over each
// other"; empty otherwise.
std::string TakeRegistryLockNotice();
// True when the store's file has the first layout, which has no end line counting its lines: such a file cut at a
// line end reads as a whole one, so the readers of its values check their count and shape themselves.
bool RegistryFileHasFirstLayout();
// Keeps a copy of the store's file beside it under the next free damaged name, for values that their reader found
// damaged before it writes over them; the copy's path, or empty with the reason in `why` (words that follow "it
// could not be kept:") when there is no file or it could not be copied.
std::string SetRegistryFileAside(std::string& why);
// Makes the store use `folder` (holding the "registry" file) from now on and forget what it had loaded.
void SetRegistryFolderForTests(const std::string& folder);
// Runs `hook` in every write between writing the temporary file and renaming it over the store (a write held
// there, as on a slow disk); an empty one runs nothing.
void SetRegistryBeforeRenameForTests(std::function<void()> hook);
// Makes calls wait `wait` for a lock that another process holds; the wait it replaces.
std::chrono::milliseconds SetRegistryLockWaitForTests(std::chrono::milliseconds wait);
// Makes the lock file's opening fail with `error` (0: none), as a file of another user does; the one it replaces.
int SetRegistryLockFileRefusalForTests(int error);

} // namespace Win
