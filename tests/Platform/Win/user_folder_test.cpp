// The per-user data and configuration folders: the XDG variable when it holds an absolute path, the home folder's
// default otherwise (a relative or empty value is ignored, as the XDG rules say).
#include "Platform/Win/Files/UserDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Keeps the variables the folders are read from and puts them back afterwards.
class UserFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Saved& saved : Variables) {
            const char* value = std::getenv(saved.Name);
            saved.Value = value ? std::optional<std::string>(value) : std::nullopt;
        }
        setenv("HOME", "/home/player", 1);
    }
    void TearDown() override {
        for (const Saved& saved : Variables) {
            if (saved.Value)
                setenv(saved.Name, saved.Value->c_str(), 1);
            else
                unsetenv(saved.Name);
        }
    }
    static void Set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    struct Saved {
        const char* Name;
        std::optional<std::string> Value;
    };
    Saved Variables[3] = {{"HOME", {}}, {"XDG_DATA_HOME", {}}, {"XDG_CONFIG_HOME", {}}};
};

TEST_F(UserFolderTest, AnAbsoluteXdgPathIsTakenAndAnyOtherValueFallsBackToTheHomeFolder) {
    const struct {
        const char* Value;
        const char* Data;
        const char* Config;
    } cases[] = {
        {"/srv/player", "/srv/player/vardane", "/srv/player/vardane"},
        {"relative/folder", "/home/player/.local/share/vardane", "/home/player/.config/vardane"},
        {"./here", "/home/player/.local/share/vardane", "/home/player/.config/vardane"},
        {"", "/home/player/.local/share/vardane", "/home/player/.config/vardane"},
        {nullptr, "/home/player/.local/share/vardane", "/home/player/.config/vardane"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value ? c.Value : "(unset)");
        Set("XDG_DATA_HOME", c.Value);
        Set("XDG_CONFIG_HOME", c.Value);
        EXPECT_EQ(Win::GetUserDataFolder(), c.Data);
        EXPECT_EQ(Win::GetUserConfigFolder(), c.Config);
    }
}

} // namespace
