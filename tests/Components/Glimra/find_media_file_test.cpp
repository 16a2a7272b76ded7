// The media file search over a made-up folder tree.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkUtilities.h"

#include "Platform/Win/Files/PathResolver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A tree root/a/b/c/d with the current folder at its bottom while the test runs.
class FindMediaFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("glimra_media_" + std::to_string(::getpid()) + "_" +
                 std::to_string(::testing::UnitTest::GetInstance()->current_test_info()->line()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "a" / "b" / "c" / "d");
        previous_ = fs::current_path();
        fs::current_path(root_ / "a" / "b" / "c" / "d");
    }

    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(root_);
        Win::InvalidatePathCache();
    }

    void Touch(const fs::path& relative) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << "x";
        Win::InvalidatePathCache();
    }

    HRESULT Find(const char16_t* name, std::u16string_view mediaFolder = u"gui\\dxgui\\") {
        found_.assign(260, u'\0');
        const HRESULT hr = FindMediaFile(found_.data(), static_cast<int>(found_.size()), name, mediaFolder);
        found_.resize(found_.find(u'\0'));
        return hr;
    }

    fs::path root_;
    fs::path previous_;
    std::u16string found_;
};

TEST_F(FindMediaFileTest, MediaFolderComesFirstAndNamesMatchWithoutCase) {
    Touch("a/b/c/d/GUI/DxGui/Button.DDS");
    Touch("a/b/c/d/button.dds");
    ASSERT_EQ(Find(u"button.dds"), S_OK);
    EXPECT_EQ(found_, u"gui\\dxgui\\button.dds");
}

TEST_F(FindMediaFileTest, PlacesAroundTheCurrentFolder) {
    struct Case {
        const char* file;
        const char16_t* name;
        const char16_t* found;
    };
    const Case cases[] = {
        {"a/b/c/d/plain.dds", u"plain.dds", u"plain.dds"},       {"a/b/c/up.dds", u"up.dds", u"..\\up.dds"},
        {"a/b/upup.dds", u"upup.dds", u"..\\..\\upup.dds"},      {"a/b/c/d/media/m.dds", u"m.dds", u"media\\m.dds"},
        {"a/b/c/media/mu.dds", u"mu.dds", u"..\\media\\mu.dds"},
    };
    for (const Case& c : cases) {
        Touch(c.file);
        ASSERT_EQ(Find(c.name), S_OK) << c.file;
        EXPECT_EQ(found_, c.found);
    }
}

TEST_F(FindMediaFileTest, ClimbingTestsTheWholeRelativeNameInEveryAncestor) {
    Touch("a/textures/far.dds");
    Touch("media/farther.dds");
    ASSERT_EQ(Find(u"textures\\far.dds"), S_OK);
    const std::u16string expected = (root_ / "a").u16string() + u"\\textures\\far.dds";
    EXPECT_EQ(found_, expected);
    ASSERT_EQ(Find(u"farther.dds"), S_OK);
    EXPECT_EQ(found_, root_.u16string() + u"\\media\\farther.dds");
}

TEST_F(FindMediaFileTest, MissingFilesAndBadArguments) {
    EXPECT_EQ(Find(u"nowhere.dds"), FRAMEWORK_ERR_MEDIANOTFOUND);
    EXPECT_EQ(found_, u"nowhere.dds");

    char16_t small[9];
    EXPECT_EQ(FindMediaFile(small, 9, u"x.dds", u""), E_INVALIDARG);
    char16_t buffer[64];
    EXPECT_EQ(FindMediaFile(buffer, 64, u"", u""), E_INVALIDARG);
    EXPECT_EQ(FindMediaFile(buffer, 64, nullptr, u""), E_INVALIDARG);
    EXPECT_EQ(FindMediaFile(nullptr, 64, u"x.dds", u""), E_INVALIDARG);
    // Names that leave the folders they are looked up in.
    Touch("a/b/c/secret.dds");
    EXPECT_EQ(FindMediaFile(buffer, 64, u"..\\secret.dds", u""), E_INVALIDARG);
    EXPECT_EQ(FindMediaFile(buffer, 64, u"/etc/passwd", u""), E_INVALIDARG);
}

} // namespace
