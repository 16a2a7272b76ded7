/*
 * Checks the level-path export. For an index from 0 to 15, it writes the campaign level's file
 * path inside the first folder registered for levels, with backslash separators. For any other
 * index, or when no levels folder is registered, it writes an empty string. A buffer that is too
 * short gets the path cut to fit along with its terminating zero.
 */
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/objects/ZSingleton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LevelFilePathTest, TheCampaignLevelOfTheIndexInTheFirstFolderOfLevels) {
    ZFileSystem& files = *ZSingleton<ZFileSystem>::GetInstancePtr();
    files.RemovePaths();
    files.AddPath(u"/game/", u"Data/Textures", ZFSP_TEXTURES);
    files.AddPath(u"/game/", u"Data/Levels", ZFSP_LEVELS);
    files.AddPath(u"/game/", u"More/Levels", ZFSP_LEVELS);
    // With Size 12, the 11 characters of "\game\Data\" plus the terminating zero fill the buffer.
    const struct {
        int32_t Index;
        size_t Size;
        std::string Path;
    } cases[] = {
        {0, 256, "\\game\\Data\\Levels\\Vardane - Border Watch - Alpha.map"},
        {1, 256, "\\game\\Data\\Levels\\Vardane - River Crossing - Alpha.map"},
        {15, 256, "\\game\\Data\\Levels\\Veved - Red Valley - Alpha.map"},
        {16, 256, ""},
        {-1, 256, ""},
        {0, 12, "\\game\\Data\\"},
    };
    for (const auto& c : cases) {
        ZelkorGameSetLevelIndex(c.Index);
        // The buffer is prefilled, so an empty result shows that the buffer was overwritten and
        // not left alone.
        char out[256] = "old";
        ZelkorGameGetLevelFilePath(out, c.Size);
        EXPECT_EQ(std::string(out), c.Path) << c.Index << " " << c.Size;
    }
    files.RemovePaths();
    ZelkorGameSetLevelIndex(0);
    char out[8] = "old";
    ZelkorGameGetLevelFilePath(out, sizeof out);
    EXPECT_EQ(std::string(out), "") << "without a folder of levels";
    ZSingleton<ZFileSystem>::DeleteInstance();
}

} // namespace
