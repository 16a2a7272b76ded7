// The files the game reads and writes in the player's folders, with a named pipe in the place of each: the game
// takes only regular files, so nothing waits for ever on a pipe that no one writes, and the refusal is said in words
// a player can act on.
#include "tests/Game/Menus/menu_dialog_fixture.h"

#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"

#include "Platform/Win/WideString.h"
#include "tests/support/ChildProcesses.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using UserFilesTest = MenuDialogTest;

// A step that might wait on the pipe for ever runs in a child process, which the test waits for a generous while.
constexpr std::chrono::seconds Patience{120};

TEST_F(UserFilesTest, NamedPipesInPlaceOfThePlayersFilesAreRefusedAtOnceAndSaid) {
    const std::string config = Folder.Path("config"), data = Folder.Path("User/vardane");
    const std::string errors = Folder.Path("errors.log");
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(data + "/Savegames");
    const auto print = [](const std::u16string& line) { std::fprintf(stderr, "%s\n", Win::Utf16ToUtf8(line).c_str()); };
    const struct {
        const char* What;
        std::string Pipe;
        std::function<void()> Use;
        const char* Said;
    } cases[] = {
        {"the profile store", config + "/registry",
         [&] {
             Win::SetRegistryFolderForTests(config);
             print(ZPlayerProfileManager().TakeStoreReport());
         },
         "store is a named pipe, not a file; the old store is kept as"},
        {"cfg.dat", config + "/cfg.dat",
         [&] {
             ZConfigEnvironment environment;
             environment.ExecutablePath = Win::Utf8ToUtf16(Folder.Path("Game/bin/game"));
             environment.UserFolder = Win::Utf8ToUtf16(config);
             environment.Report = print;
             ZLoadConfiguration(environment);
         },
         "cfg.dat: a named pipe, not a file: it is not used; remove it"},
        {"errors.log", data + "/errors.log",
         [&] { ZLog(Win::Utf8ToUtf16(data + "/errors.log").c_str(), u"Vardane error log\n").Print(u"a line"); },
         "errors.log is a named pipe, not a file: nothing is logged to it; remove it"},
        {"zelkor.log", data + "/zelkor.log",
         [&] { ZLog(Win::Utf8ToUtf16(data + "/zelkor.log").c_str(), u"Vardane log\n").Print(u"a line"); },
         "zelkor.log is a named pipe, not a file: nothing is logged to it; remove it"},
        {"a savegame in Campaign > Load", data + "/Savegames/Piped.sav",
         [&] {
             Menus.GetDialogs().OpenLoadGame(false);
             std::fprintf(stderr, "listed %d\n", List().GetItemCount());
         },
         "Piped.sav\" is a named pipe, not a file: it is not read; remove it or give it another name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(mkfifo(c.Pipe.c_str(), 0600), 0) << c.Pipe;
        const ChildRun run = RunInChildWithin(Patience, [&] {
            // The child ends without tearing anything down.
            Global = new ZGlobal;
            Global->ErrorLog = new ZLog(Win::Utf8ToUtf16(errors).c_str(), u"test\n");
            c.Use();
            std::fputs(Folder.Read("errors.log").c_str(), stderr);
            std::fflush(stderr);
            return true;
        });
        EXPECT_TRUE(run.Ended) << "it waited on the pipe";
        EXPECT_TRUE(WIFEXITED(run.Status) && WEXITSTATUS(run.Status) == 0) << run.Stderr;
        EXPECT_NE(run.Stderr.find(c.Said), std::string::npos) << run.Stderr;
        std::filesystem::remove(c.Pipe);
        std::filesystem::remove(errors);
    }
}

} // namespace
