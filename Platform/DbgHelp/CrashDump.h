// The crash-dump writer of a program: when a fatal signal (segmentation fault, bus error, illegal instruction,
// floating-point error, abort) reaches the process, "CRASH.DMP" in the per-user data folder receives a minidump
// of the process, every thread with its registers and stack, once per process, and then the signal's default
// action ends the process as it would have without the writer.
#pragma once

#include <string>

// Installs the writer for the whole process, with an alternate signal stack for the calling thread so that a
// stack overflow there still gets its dump. False when the dump's folder cannot be made or its path is too long;
// the process then runs without the writer.
[[nodiscard]] bool InstallCrashDumpWriter();

namespace Win {

// Where the writer puts the dump: "CRASH.DMP" in the per-user data folder.
std::string CrashDumpPath();

} // namespace Win
