// The tests' main. Each case gets fresh user folders (XDG_DATA_HOME, XDG_CONFIG_HOME) under a temporary folder
// removed after it: what one case saves (profiles, the registry, saved games) is never read by another, whatever
// the order of the cases or the processes running beside them. The sharding settings are not passed on to the
// processes the cases start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// An environment variable set for the life of the object and put back as it was afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : Name(name) {
        if (const char* old = std::getenv(name)) Old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (Old) setenv(Name, Old->c_str(), 1);
        else unsetenv(Name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* Name;
    std::optional<std::string> Old;
};

class IsolatedCases : public testing::EmptyTestEventListener {
public:
    // GoogleTest has read its share of the cases and where its results go by now. A case that starts this program
    // again (a child running one case by name) must run that case whole and keep its results to itself.
    void OnTestProgramStart(const testing::UnitTest&) override {
        for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
            unsetenv(name);
    }
    void OnTestStart(const testing::TestInfo&) override {
        std::string pattern = (std::filesystem::temp_directory_path() / "vardane-case-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            ADD_FAILURE() << "could not make the case's user folder under " << pattern;
            return;
        }
        Root = pattern;
        DataHome.emplace("XDG_DATA_HOME", (Root / "data").string());
        ConfigHome.emplace("XDG_CONFIG_HOME", (Root / "config").string());
    }
    void OnTestEnd(const testing::TestInfo&) override {
        ConfigHome.reset();
        DataHome.reset();
        if (!Root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(Root, ignored);
            Root.clear();
        }
    }

private:
    std::filesystem::path Root;
    std::optional<ScopedVariable> DataHome;
    std::optional<ScopedVariable> ConfigHome;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new IsolatedCases);
    return RUN_ALL_TESTS();
}
