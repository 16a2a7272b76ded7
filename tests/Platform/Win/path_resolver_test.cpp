#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("resolver-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* file :
             {"Data/Textures/Grass.DDS", "Data/Models/Tank.X", "amb/a.txt", "amb/A.TXT", "amb/Map/readme"})
            Touch(file);
        Win::InvalidatePathCache();
    }
    void TearDown() override { fs::remove_all(root); }

    void Touch(const std::string& relative) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << "x";
    }
    std::string At(const std::string& relative) const { return root.string() + "/" + relative; }

    fs::path root;
};

TEST_F(PathResolverTest, FindsFilesWithoutCaseAndWithBackslashes) {
    const struct {
        std::string query;
        std::string found;
    } cases[] = {
        {"Data/Textures/Grass.DDS", "Data/Textures/Grass.DDS"},
        {"data\\TEXTURES\\grass.dds", "Data/Textures/Grass.DDS"},
        {"DATA\\\\models//./tank.x", "Data/Models/Tank.X"},
        {"data/textures\\", "Data/Textures"},
        {"amb/a.txt", "amb/a.txt"}, // exact match first
        {"amb/A.TXT", "amb/A.TXT"}, // exact match first
        {"amb/a.TXT", "amb/A.TXT"}, // otherwise the byte-wise smallest name
        {"AMB/map/README", "amb/Map/readme"},
        {"data/models/../Textures/GRASS.dds", "Data/Models/../Textures/Grass.DDS"},
    };
    for (const auto& c : cases) {
        std::string resolved;
        EXPECT_TRUE(Win::ResolvePath(At(c.query), resolved)) << c.query;
        EXPECT_EQ(resolved, At(c.found)) << c.query;
    }
    std::string resolved;
    EXPECT_TRUE(Win::ResolvePath(u"\\", resolved));
    EXPECT_EQ(resolved, "/");
}

TEST_F(PathResolverTest, MissingNamesFailAndKeepWhatWasFound) {
    const struct {
        std::string query;
        std::string partial;
    } cases[] = {
        {"data/textures/nothing.dds", "Data/Textures/nothing.dds"},
        {"data/NoFolder/grass.dds", "Data/NoFolder/grass.dds"},
        {"data/textures/grass.dds/deeper", "Data/Textures/Grass.DDS/deeper"},
    };
    for (const auto& c : cases) {
        std::string resolved;
        EXPECT_FALSE(Win::ResolvePath(At(c.query), resolved)) << c.query;
        EXPECT_EQ(resolved, At(c.partial)) << c.query;
    }
    std::string resolved;
    EXPECT_FALSE(Win::ResolvePath(std::string_view(""), resolved));
    EXPECT_FALSE(Win::ResolvePath(std::string_view(At("amb/a.txt\0x").c_str(), At("amb/a.txt").size() + 2), resolved));
}

TEST_F(PathResolverTest, CreatePathsResolveTheFolderAndKeepANewName) {
    std::string resolved;
    EXPECT_TRUE(Win::ResolvePathForCreate(At("DATA\\textures\\New.dds"), resolved));
    EXPECT_EQ(resolved, At("Data/Textures/New.dds"));
    EXPECT_TRUE(Win::ResolvePathForCreate(At("data\\textures\\GRASS.dds"), resolved));
    EXPECT_EQ(resolved, At("Data/Textures/Grass.DDS"));
    EXPECT_FALSE(Win::ResolvePathForCreate(At("data\\nofolder\\new.dds"), resolved));
}

TEST_F(PathResolverTest, SeesChangesOfAFolder) {
    std::string resolved;
    EXPECT_FALSE(Win::ResolvePath(At("data/LATE.txt"), resolved));
    Touch("Data/late.TXT");
    EXPECT_TRUE(Win::ResolvePath(At("data/LATE.txt"), resolved));
    EXPECT_EQ(resolved, At("Data/late.TXT"));
    fs::remove(root / "Data/late.TXT");
    Win::InvalidatePathCache();
    EXPECT_FALSE(Win::ResolvePath(At("data/LATE.txt"), resolved));
}

// A remembered file resolution holds while its folder is unchanged and is made again after any change in it, or
// in a folder on the way. Folder times are set an hour back before each resolution, so that it is remembered.
TEST_F(PathResolverTest, RememberedFileResolutionsFollowChangesOfTheirFolder) {
    const auto settle = [&](const std::string& relative) {
        fs::last_write_time(root / relative, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    std::string resolved;
    settle("Data/Textures");
    ASSERT_TRUE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));
    EXPECT_EQ(resolved, At("Data/Textures/Grass.DDS"));
    ASSERT_TRUE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));
    EXPECT_EQ(resolved, At("Data/Textures/Grass.DDS"));

    Touch("Data/Textures/grass.dds");
    ASSERT_TRUE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));
    EXPECT_EQ(resolved, At("Data/Textures/grass.dds")) << "a new file of the exact spelling";
    settle("Data/Textures");
    ASSERT_TRUE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));
    fs::rename(root / "Data/Textures/grass.dds", root / "Data/Textures/moss.dds");
    ASSERT_TRUE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));
    EXPECT_EQ(resolved, At("Data/Textures/Grass.DDS")) << "back to the one without case";
    settle("Data/Textures");
    ASSERT_TRUE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));
    fs::rename(root / "Data/Textures/Grass.DDS", root / "Data/Textures/Fern.dds");
    EXPECT_FALSE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved)) << "renamed away";
    Touch("Data/Textures/grass.dds");
    settle("Data/Textures");
    ASSERT_TRUE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));

    // The folder on the way renamed, and another of its name with the file in it.
    fs::rename(root / "Data/Textures", root / "Data/Old");
    EXPECT_FALSE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));
    Touch("Data/textures/Grass.dds");
    ASSERT_TRUE(Win::ResolveFilePath(At("data/textures/grass.dds"), resolved));
    EXPECT_EQ(resolved, At("Data/textures/Grass.dds"));
    EXPECT_FALSE(Win::ResolveFilePath(At("data/textures/none.dds"), resolved));
}

TEST_F(PathResolverTest, RelativePathsStayRelative) {
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    std::string resolved;
    EXPECT_TRUE(Win::ResolvePath(u"data\\MODELS\\tank.x", resolved));
    EXPECT_EQ(resolved, "Data/Models/Tank.X");
    fs::current_path(previous);
}

// A file reached through a link inside the folder is inside only when the link's target is; a folder reached through
// a link itself (as the game's run layout reaches its data) holds what lies in its target.
TEST_F(PathResolverTest, LinksLeadingOutOfAFolderLieOutsideIt) {
    Touch("Levels/Plain.map");
    Touch("Elsewhere/Outside.map");
    fs::create_symlink(At("Levels/Plain.map"), At("Levels/Inner.map"));
    fs::create_symlink(At("Elsewhere/Outside.map"), At("Levels/Outer.map"));
    fs::create_symlink(At("Elsewhere"), At("Levels/Away"));
    fs::create_symlink(At("Levels"), At("LevelsLink"));
    Touch("LevelsOld/Twin.map");
    fs::create_symlink(At("LevelsOld/Twin.map"), At("Levels/Twin.map"));
    const struct {
        const char* Path;
        const char* Folder;
        bool Inside;
    } cases[] = {
        {"levels\\plain.map", "Levels/", true},
        {"Levels/Inner.map", "Levels", true},
        {"Levels/Outer.map", "Levels/", false},
        {"Levels/Away/Outside.map", "Levels/", false},
        {"Levels/Missing.map", "Levels/", false},
        {"Levels", "Levels/", false},
        {"LevelsLink/Plain.map", "LevelsLink/", true},
        {"LevelsLink/Outer.map", "LevelsLink/", false},
        {"Levels/../Elsewhere/Outside.map", "Levels/", false},
        {"Levels/Twin.map", "Levels", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win::LiesInsideFolder(Win::Utf8ToUtf16(At(c.Path)), Win::Utf8ToUtf16(At(c.Folder))), c.Inside)
            << c.Path;
}

// Paths in messages: the engine's search paths are written with '\', and joined names can mix both separators.
TEST(ShownPath, UsesThisPlatformsSeparatorOnce) {
    const struct {
        std::u16string Path;
        std::u16string Shown;
    } cases[] = {
        {u"\\work\\run\\Data\\Levels\\Missing.map", u"/work/run/Data/Levels/Missing.map"},
        {u"Data\\GUI\\dxGUI/stringtable.txt", u"Data/GUI/dxGUI/stringtable.txt"},
        {u"/home/p/Savegames\\/quick.sav", u"/home/p/Savegames/quick.sav"},
        {u"/home/p/Savegames/\\quick.sav", u"/home/p/Savegames/quick.sav"},
        {u"Data\\\\Levels\\Twin.map", u"Data/Levels/Twin.map"},
        {u"ContentLevel.map", u"ContentLevel.map"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win::ShownPath(c.Path), c.Shown) << Win::Utf16ToUtf8(c.Path);
}

TEST(SafeDataName, RefusesNamesThatLeaveTheDataTree) {
    const struct {
        std::u16string name;
        bool safe;
    } cases[] = {
        {u"Textures\\grass.dds", true},
        {u"./Scripts/init.zls", true},
        {u"a..b\\..c", true},
        {u"", false},
        {u"..", false},
        {u"..\\cfg.dat", false},
        {u"Data\\..\\..\\etc\\passwd", false},
        {u"Data/../x", false},
        {u"\\Windows\\system.ini", false},
        {u"/etc/passwd", false},
        {u"C:\\boot.ini", false},
        {u"c:relative", false},
        {std::u16string(u"a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win::IsSafeDataName(c.name), c.safe) << std::string(c.name.begin(), c.name.end());
}

} // namespace
