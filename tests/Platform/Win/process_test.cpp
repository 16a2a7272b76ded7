#include "Platform/Win/LastError.h"
#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/Process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct Started {
    BOOL ok;
    PROCESS_INFORMATION info;
};

Started Start(const char16_t* application, std::u16string commandLine) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    Started started{};
    started.ok = CreateProcessW(application, commandLine.empty() ? nullptr : commandLine.data(), nullptr, nullptr,
                                FALSE, 0, nullptr, nullptr, &startup, &started.info);
    return started;
}

DWORD Finish(const Started& started) {
    EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_EQ(GetExitCodeProcess(started.info.hProcess, &code), TRUE);
    CloseHandle(started.info.hThread);
    CloseHandle(started.info.hProcess);
    return code;
}

TEST(Process, RunsProgramsByPathAndReportsTheirExitCode) {
    const struct {
        const char16_t* application;
        const char16_t* commandLine;
        DWORD exitCode;
    } cases[] = {
        {u"/bin/true", u"", 0},
        {nullptr, u"/bin/false", 1},
        {u"/bin/sh", u"sh -c \"exit 7\"", 7},
        {nullptr, u"\\BIN\\sh -c \"test \\\"$0\\\" = 'a b\\'\" \"a b\\\\\"", 0},
        {u"/bin/sh", u"sh -c \"kill -9 $$\"", 128 + 9},
    };
    for (const auto& c : cases) {
        const Started started = Start(c.application, c.commandLine);
        ASSERT_EQ(started.ok, TRUE) << std::string(c.commandLine, c.commandLine + 3);
        EXPECT_EQ(Finish(started), c.exitCode);
    }
}

TEST(Process, WaitsWithATimeOut) {
    const Started started = Start(u"/bin/sleep", u"sleep 0.3");
    ASSERT_EQ(started.ok, TRUE);
    EXPECT_EQ(WaitForSingleObject(started.info.hProcess, 20), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_EQ(GetExitCodeProcess(started.info.hProcess, &code), TRUE);
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(started.info.hThread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(Finish(started), 0u);
}

TEST(Process, FindsRelativeProgramsBesideTheExecutableOnly) {
    const std::string self = Win::GetModulePath();
    const std::string name = "Probe" + std::to_string(getpid());
    const std::filesystem::path script = self.substr(0, self.rfind('/') + 1) + name;
    std::ofstream(script) << "#!/bin/sh\nexit 3\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string pid = std::to_string(getpid());
    const std::u16string asExe = u"PROBE" + std::u16string(pid.begin(), pid.end()) + u".exe";
    const Started started = Start(nullptr, asExe);
    EXPECT_EQ(started.ok, TRUE);
    if (started.ok) {
        EXPECT_EQ(Finish(started), 3u);
    }
    std::filesystem::remove(script);
}

TEST(Process, StartFailuresAreResultCodes) {
    const struct {
        const char16_t* application;
        const char16_t* commandLine;
        LONG error;
    } cases[] = {
        {nullptr, u"VardaneConfig.exe", ERROR_FILE_NOT_FOUND},
        {u"/no/such/program", u"", ERROR_FILE_NOT_FOUND},
        {u"C:\\Windows\\notepad.exe", u"", ERROR_FILE_NOT_FOUND},
        {u"/etc/hostname", u"", ERROR_ACCESS_DENIED},
        {u"/bin", u"", ERROR_ACCESS_DENIED},
        {nullptr, u"   ", ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(0);
        const Started started = Start(c.application, c.commandLine);
        EXPECT_EQ(started.ok, FALSE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    }
}

TEST(Process, SplitsCommandLinesByWindowsRules) {
    const struct {
        std::u16string line;
        std::vector<std::u16string> words;
    } cases[] = {
        {u"", {}},
        {u"  a  b\tc ", {u"a", u"b", u"c"}},
        {u"\"a b\" c", {u"a b", u"c"}},
        {u"a\\\\b \\\"x", {u"a\\\\b", u"\"x"}},
        {u"\"C:\\Program Files\\\\\" x", {u"C:\\Program Files\\", u"x"}},
        {u"pre\"fix post\"fix", {u"prefix postfix"}},
        {u"\"\"", {u""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win::SplitCommandLine(c.line), c.words);
}

} // namespace
