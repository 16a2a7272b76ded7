// The tests' main. Each case gets fresh user folders (XDG_DATA_HOME, XDG_CONFIG_HOME) under a temporary folder
// removed after it: what one case saves (profiles, the registry, saved games) is never read by another, whatever
// the order of the cases or the processes running beside them.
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

class UserFolderPerCase : public testing::EmptyTestEventListener {
public:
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
    testing::UnitTest::GetInstance()->listeners().Append(new UserFolderPerCase);
    return RUN_ALL_TESTS();
}
