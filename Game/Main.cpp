// The game program: reads its options (printing them for --help), installs the crash-dump writer and runs the shell.
#include "Game/GameShell.h"
#include "Game/TestDrive.h"

#include "Platform/DbgHelp/CrashDump.h"
#include "Platform/Win/StringResources.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    TestDrive drive;
    std::string error;
    if (!drive.Parse(std::vector<std::string>(argv + 1, argv + argc), error)) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 2;
    }
    if (drive.IsHelpAsked()) {
        std::fputs(TestDrive::Usage(), stdout);
        return 0;
    }
    if (!InstallCrashDumpWriter())
        std::fprintf(stderr, "game: crash dumps are off: %s cannot be written\n", Win::CrashDumpPath().c_str());
    return Game::WinMain(GetModuleHandleW(nullptr), SW_SHOW, drive);
}
