// Runs the built probe in a scratch directory under OpenAL Soft's null backend and without any backend.
#include "tests/support/ScopedEnvironment.h"

#include <AL/alc.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs the probe in `dir` with ALSOFT_DRIVERS set to `drivers`; returns its exit status.
int RunProbe(const fs::path& dir, const char* drivers) {
    // The child makes the directory and environment changes, so this test process keeps its own.
    pid_t pid = fork();
    if (pid == 0) {
        // Exit code 127 marks a failed chdir or exec, which the tests' expected 0 cannot be
        // mistaken for.
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        setenv("ALSOFT_DRIVERS", drivers, 1);
        execl(SONVAR_PROGRAM, SONVAR_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A probe ended by a signal reports -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProbeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("sonvar_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(ProbeProgram, WritesTheNullDeviceNameWithoutLineEnd) {
    // Sets the driver in this process too, so alcGetString here lists the same null-backend device
    // name the probe sees.
    const ScopedEnvironment drivers("ALSOFT_DRIVERS", "null");
    const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    ASSERT_TRUE(names && *names);
    ASSERT_EQ(RunProbe(dir, "null"), 0);
    // Exact equality: the file holds the name and nothing after it, not even a line end.
    EXPECT_EQ(ReadAll(dir / "al.txt"), std::string(names));
}

TEST_F(ProbeProgram, LeavesAnEmptyFileWhenNoDeviceOpens) {
    // The stale content shows that the probe truncates the file rather than leaving it untouched.
    std::ofstream(dir / "al.txt") << "stale";
    ASSERT_EQ(RunProbe(dir, "no-such-backend"), 0);
    ASSERT_TRUE(fs::exists(dir / "al.txt"));
    EXPECT_EQ(fs::file_size(dir / "al.txt"), 0u);
}

} // namespace
