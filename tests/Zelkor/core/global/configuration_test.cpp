#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/global/ZConfiguration.h"

#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/WideString.h"
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ConfigurationTest : public ::testing::Test {
protected:
    ConfigurationTest() {
        ZConfig() = ZConfigSettings();
        ZelkorEngineSetConfigValidateCallback(nullptr);
        Environment.ExecutablePath = Win::Utf8ToUtf16(Folder.Path("game"));
        Environment.StartProgram = [this](const std::u16string& program, const std::u16string& folder) {
            Started.push_back(Win::Utf16ToUtf8(program));
            StartedIn = Win::Utf16ToUtf8(folder);
            return ProgramStarts;
        };
        Environment.EndProcess = [this](int code) { ExitCodes.push_back(code); };
        Environment.ApplyTextureQuality = [this](int32_t level) { AppliedQuality.push_back(level); };
        Environment.Report = [this](const std::u16string& line) { Reports.push_back(Win::Utf16ToUtf8(line)); };
    }
    // The settings are the process's own: later tests start from the defaults again.
    ~ConfigurationTest() override { ZConfig() = ZConfigSettings(); }
    // The 18 fields of a typical file: 1024x768, shadows on, quality code 300.
    static std::array<int32_t, 18> Typical() {
        return {1024, 768, 1024, 300, 75, 1, 24, 1, 0, 1, 1, 1, 2, 8, 1, -1, 1, 1};
    }
    // The fields' 72 bytes, cut to `bytes` or followed by as many more as it asks for.
    void WriteFile(const std::array<int32_t, 18>& fields, size_t bytes = 72) {
        std::string data;
        for (int32_t v : fields)
            for (int i = 0; i < 4; ++i)
                data += char(uint32_t(v) >> (8 * i));
        data.resize(bytes, '\x7f');
        Folder.Write("cfg.dat", data);
    }

    ScratchFolder Folder;
    ZConfigEnvironment Environment;
    std::vector<std::string> Started;
    std::string StartedIn;
    bool ProgramStarts = false;
    std::vector<int> ExitCodes;
    std::vector<int32_t> AppliedQuality;
    std::vector<std::string> Reports;
};

TEST_F(ConfigurationTest, FileValuesAreTakenAsStoredOrNormalised) {
    WriteFile(Typical());
    ZLoadConfiguration(Environment);
    EXPECT_TRUE(Started.empty());
    EXPECT_EQ(ZelkorGetScreenWidth(), 1024);
    EXPECT_EQ(ZelkorGetScreenHeight(), 768);
    EXPECT_EQ(ZelkorGetShadowMapSize(), 1024);
    EXPECT_EQ(ZelkorGetTextureQuality(), 1);
    EXPECT_EQ(AppliedQuality, std::vector<int32_t>{1});
    EXPECT_EQ(ZelkorGetRefreshRate(), 75);
    EXPECT_TRUE(ZelkorGetTrackRender());
    EXPECT_EQ(ZelkorGetBitDepth(), 32);
    EXPECT_TRUE(ZelkorGetShadowMapFiltering());
    EXPECT_FALSE(ZelkorGetForce11Shaders());
    EXPECT_TRUE(ZelkorRenderWaterReflRefr());
    EXPECT_TRUE(ZelkorRenderVSync());
    EXPECT_TRUE(ZelkorRenderDynamicLights());
    EXPECT_EQ(ZelkorGetTexFilterType(), 2);
    EXPECT_EQ(ZelkorGetAnisotropyDegree(), 8);
    EXPECT_TRUE(ZelkorRenderShadows());
    EXPECT_EQ(ZelkorGetAntialiasing(), -1);
    EXPECT_TRUE(ZelkorGetTrippleBuffer());
    EXPECT_TRUE(ZelkorRenderSpecular());
    EXPECT_TRUE(Reports.empty()) << Reports[0];
}

// A code the configuration program never writes and a file of the wrong length each give one reported line naming
// cfg.dat; the code is taken as its getter takes it, a long file read up to its 18 values and a short one not used.
TEST_F(ConfigurationTest, UnknownCodesAndWrongLengthsAreReportedOnceEach) {
    const struct {
        const char* What;
        int Field;
        int32_t Value;
        size_t Bytes;
        const char* Named; // a word of the reported line besides cfg.dat
    } cases[] = {
        {"a texture-quality code between the known ones", 3, 250, 72, "code 250"},
        {"a track-render code other than on and off", 5, 2, 72, "code 2"},
        {"a texture-filter code beyond the known ones", 12, 7, 72, "code 7"},
        {"a negative texture-filter code", 12, -1, 72, "code -1"},
        {"a file cut inside its last value", 0, 1024, 70, "70 bytes"},
        {"a file with bytes behind its values", 0, 1024, 80, "80 bytes"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        Reports.clear();
        AppliedQuality.clear();
        ZConfig() = ZConfigSettings();
        auto fields = Typical();
        fields[size_t(test.Field)] = test.Value;
        WriteFile(fields, test.Bytes);
        ZLoadConfiguration(Environment);
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_NE(Reports[0].find("cfg.dat"), std::string::npos) << Reports[0];
        EXPECT_NE(Reports[0].find(test.Named), std::string::npos) << Reports[0];
        EXPECT_TRUE(Started.empty());
        const bool shortFile = test.Bytes < 72;
        EXPECT_EQ(ZelkorGetScreenWidth(), shortFile ? 800 : 1024) << "a short file is not used";
        // The unknown quality applies none; a short file gives the defaults' level 2, the others the file's 1.
        const std::vector<int32_t> applied =
            test.Field == 3 ? std::vector<int32_t>{} : std::vector<int32_t>{shortFile ? 2 : 1};
        EXPECT_EQ(AppliedQuality, applied);
        EXPECT_EQ(ZelkorGetTrackRender(), test.Field != 5);
        EXPECT_EQ(ZelkorGetTexFilterType(), test.Field == 12 ? test.Value : shortFile ? 0 : 2);
    }
}

TEST_F(ConfigurationTest, FlagsAndCodesFollowTheirOwnRules) {
    auto fields = Typical();
    fields[3] = 250;                                                 // unknown quality code: nothing applied
    fields[5] = 2;                                                   // track render only for 1
    fields[6] = 0;                                                   // bit depth 16
    fields[7] = fields[8] = fields[9] = fields[10] = fields[11] = 2; // exact-1 flags off
    fields[14] = 256;                                                // low byte 0: shadows off
    fields[16] = fields[17] = 2;                                     // low-byte flags on
    WriteFile(fields);
    ZLoadConfiguration(Environment);
    EXPECT_TRUE(AppliedQuality.empty());
    EXPECT_EQ(ZelkorGetTextureQuality(), 0);
    EXPECT_EQ(ZelkorGetRefreshRate(), 75);
    EXPECT_FALSE(ZelkorGetTrackRender());
    EXPECT_EQ(ZelkorGetBitDepth(), 16);
    EXPECT_FALSE(ZelkorGetShadowMapFiltering() || ZelkorGetForce11Shaders() || ZelkorRenderWaterReflRefr() ||
                 ZelkorRenderVSync() || ZelkorRenderDynamicLights());
    EXPECT_FALSE(ZelkorRenderShadows());
    EXPECT_EQ(ZelkorGetShadowMapSize(), 2);
    EXPECT_TRUE(ZelkorGetTrippleBuffer() && ZelkorRenderSpecular());
    EXPECT_EQ(ZelkorSetShadowMapSize(256), 256);
    EXPECT_EQ(ZelkorGetShadowMapSize(), 256);
}

// A damaged file of full length: a value that the display or the device cannot take gives way to its default with one
// reported line naming the file, the setting and the value; the values in range are taken as stored.
TEST_F(ConfigurationTest, OutOfRangeValuesGiveWayToTheirDefaultsWithALineEach) {
    const struct {
        const char* What;
        int Field;
        int32_t Value;
        int32_t (*Getter)();
        int32_t Taken; // what the getter gives
    } cases[] = {
        {"a width no surface can have", 0, 1697051218, ZelkorGetScreenWidth, 800},
        {"a negative width", 0, -1024, ZelkorGetScreenWidth, 800},
        {"a height of one pixel", 1, 1, ZelkorGetScreenHeight, 600},
        {"a shadow map beyond the device", 2, 1 << 20, ZelkorGetShadowMapSize, 512},
        {"an empty shadow map", 2, 0, ZelkorGetShadowMapSize, 512},
        {"a refresh rate out of range", 4, -60, ZelkorGetRefreshRate, 60},
        {"anisotropy out of range", 13, 1000, ZelkorGetAnisotropyDegree, 2},
        {"antialiasing out of range", 15, -7, ZelkorGetAntialiasing, -1},
        {"the smallest screen", 0, 320, ZelkorGetScreenWidth, 320},
        {"the largest screen", 1, 8192, ZelkorGetScreenHeight, 8192},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.What);
        Reports.clear();
        auto fields = Typical();
        fields[size_t(test.Field)] = test.Value;
        WriteFile(fields);
        ZLoadConfiguration(Environment);
        EXPECT_EQ(test.Getter(), test.Taken);
        const bool replaced = test.Taken != test.Value;
        ASSERT_EQ(Reports.size(), replaced ? 1u : 0u);
        if (replaced) {
            EXPECT_NE(Reports[0].find("cfg.dat"), std::string::npos) << Reports[0];
            EXPECT_NE(Reports[0].find(std::to_string(test.Value)), std::string::npos) << Reports[0];
        }
        EXPECT_EQ(ZelkorGetScreenHeight(), test.Field == 1 ? test.Taken : 768) << "the others as stored";
        EXPECT_TRUE(Started.empty());
    }
}

TEST_F(ConfigurationTest, MissingFileStartsTheProgramAndEndsOnlyWhenItStarted) {
    ProgramStarts = true;
    ZLoadConfiguration(Environment);
    EXPECT_EQ(Started, std::vector<std::string>{Folder.Path("VardaneConfig.exe")});
    EXPECT_EQ(StartedIn, Folder.Path());
    EXPECT_EQ(ExitCodes, std::vector<int>{0});

    ProgramStarts = false;
    ExitCodes.clear();
    ZConfig().VSync = true;
    ZLoadConfiguration(Environment);
    EXPECT_TRUE(ExitCodes.empty());
    EXPECT_EQ(ZelkorGetScreenWidth(), 800);
    EXPECT_EQ(ZelkorGetScreenHeight(), 600);
    EXPECT_EQ(ZelkorGetShadowMapSize(), 512);
    EXPECT_EQ(ZelkorGetTextureQuality(), 2);
    EXPECT_EQ(ZelkorGetAnisotropyDegree(), 2);
    EXPECT_EQ(ZelkorGetAntialiasing(), -1);
    EXPECT_TRUE(ZelkorRenderShadows() && ZelkorRenderSpecular() && ZelkorGetTrackRender());
    EXPECT_TRUE(ZelkorRenderVSync()) << "left as it was";
}

TEST_F(ConfigurationTest, ShortFileGivesTheDefaultsWithoutStartingTheProgram) {
    ProgramStarts = true;
    WriteFile(Typical(), 70);
    ZLoadConfiguration(Environment);
    EXPECT_TRUE(Started.empty());
    EXPECT_EQ(ZelkorGetScreenWidth(), 800);
    EXPECT_EQ(ZelkorGetTextureQuality(), 2);
}

TEST_F(ConfigurationTest, ValidateCallbackSeesAndChangesTheSize) {
    WriteFile(Typical());
    ZelkorEngineSetConfigValidateCallback([](int32_t* width, int32_t* height) {
        EXPECT_EQ(*width, 1024);
        *width /= 2;
    });
    ZLoadConfiguration(Environment);
    ZelkorEngineSetConfigValidateCallback(nullptr);
    EXPECT_EQ(ZelkorGetScreenWidth(), 512);
    EXPECT_EQ(ZelkorGetScreenHeight(), 768);
}

// The player's file in the configuration folder comes before the one shipped beside the program; a short one of
// the player's gives way to the shipped one.
TEST_F(ConfigurationTest, ThePlayersFileComesBeforeTheShippedOne) {
    ProgramStarts = true;
    Environment.UserFolder = Win::Utf8ToUtf16(Folder.Path("user"));
    std::array<int32_t, 18> shipped = Typical();
    shipped[0] = 640;
    WriteFile(shipped);
    std::string players;
    for (int32_t v : Typical())
        for (int i = 0; i < 4; ++i)
            players += char(uint32_t(v) >> (8 * i));
    Folder.Write("user/cfg.dat", players);
    ZLoadConfiguration(Environment);
    EXPECT_EQ(ZelkorGetScreenWidth(), 1024);

    Folder.Write("user/cfg.dat", players.substr(0, 40));
    ZLoadConfiguration(Environment);
    EXPECT_EQ(ZelkorGetScreenWidth(), 640);

    std::filesystem::remove(Folder.Path("cfg.dat"));
    Folder.Write("user/cfg.dat", players);
    Environment.UserFolder += u"/";
    ZLoadConfiguration(Environment);
    EXPECT_EQ(ZelkorGetScreenWidth(), 1024);
    EXPECT_TRUE(Started.empty());
}

TEST(ZelkorLoadConfiguration, WithoutFileOrProgramTheDefaultsApplyAndTheProcessGoesOn) {
    std::filesystem::path beside = std::filesystem::path(Win::GetModulePath()).parent_path();
    if (std::filesystem::exists(beside / "cfg.dat") || std::filesystem::exists(beside / "VardaneConfig.exe"))
        GTEST_SKIP() << "a configuration lies beside the test program";
    ScratchFolder config;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string oldConfig = old ? old : "";
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    ZConfig() = ZConfigSettings();
    ZelkorLoadConfiguration();
    EXPECT_EQ(ZelkorGetScreenWidth(), 800);
    EXPECT_EQ(ZelkorGetTextureQuality(), 2);

    // The player's own file, found through the configuration folder.
    std::string bytes;
    for (int32_t v : {1280, 720, 512, 200, 60, 1, 1, 0, 0, 0, 1, 0, 0, 2, 1, -1, 0, 1})
        for (int i = 0; i < 4; ++i)
            bytes += char(uint32_t(v) >> (8 * i));
    config.Write("vardane/cfg.dat", bytes);
    ZelkorLoadConfiguration();
    EXPECT_EQ(ZelkorGetScreenWidth(), 1280);
    EXPECT_TRUE(ZelkorRenderVSync());
    if (old)
        setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    ZConfig() = ZConfigSettings();
}

} // namespace
