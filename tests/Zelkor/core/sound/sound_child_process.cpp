#include "tests/Zelkor/core/sound/sound_child_process.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace soundtest {

bool RunTestInChild(const std::string& name, const std::vector<std::pair<std::string, std::string>>& env) {
    std::string filter = "--gtest_filter=" + name;
    pid_t pid = fork();
    if (pid == 0) {
        setenv("VARDANE_SOUND_CHILD", "1", 1);
        // The child runs the one case it is given: no shard of the parent's, nor the parent's report file.
        for (const char* variable :
             {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
            unsetenv(variable);
        for (const auto& [key, value] : env)
            value.empty() ? unsetenv(key.c_str()) : setenv(key.c_str(), value.c_str(), 1);
        execl("/proc/self/exe", "child", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool InChild() {
    return std::getenv("VARDANE_SOUND_CHILD") != nullptr;
}

} // namespace soundtest
