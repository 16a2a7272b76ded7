#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/objects/ZTextureExports.h"
#include "Zelkor/core/render/ZTextureManager.h"

#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/game/ZScript.h"

#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TextureManagerTest : public ::testing::Test {
protected:
    TextureManagerTest() {
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(Folder.Path()).c_str(), ZFSP_TEXTURES);
        ZScript::FileSystem = &Files;
    }
    ~TextureManagerTest() override { ZScript::FileSystem = nullptr; }

    ScratchFolder Folder;
    ZFileSystem Files;
    ZTextureManager Manager;
};

TEST_F(TextureManagerTest, QualitySetsSuffixMipLevelAndCoverFraction) {
    EXPECT_EQ(std::u16string(Manager.GetQualityAdd()), u"");
    EXPECT_EQ(Manager.TextureInvCoverByMeter(), 0.03125f);
    struct Row {
        ZTEXTUREQUALITY Quality;
        const char16_t* Suffix;
        uint32_t Mip;
        float Cover;
    };
    const Row rows[] = {{ZTQ_LOW, u"-lo", 2, 1.0f / 128},
                        {ZTQ_ULTRA, u"-ul", 0, 1.0f / 128},
                        {ZTQ_MEDIUM, u"-me", 1, 1.0f / 64},
                        {ZTQ_HIGH, u"-hi", 0, 1.0f / 32},
                        {ZTEXTUREQUALITY(7), u"-hi", 0, 1.0f / 32}};
    for (const Row& row : rows) {
        EXPECT_TRUE(Manager.SetTextureQuality(row.Quality));
        EXPECT_EQ(std::u16string(Manager.GetQualityAdd()), row.Suffix) << row.Quality;
        EXPECT_EQ(Manager.GetMipLevel(), row.Mip) << row.Quality;
        EXPECT_EQ(Manager.TextureInvCoverByMeter(), row.Cover) << row.Quality;
    }
}

TEST_F(TextureManagerTest, VariantFallsBackToThePlainName) {
    Folder.Write("grass-lo.dds", "x");
    Manager.SetTextureQuality(ZTQ_LOW);
    EXPECT_EQ(Manager.VariantFileName(u"grass"), u"grass-lo.dds");
    EXPECT_EQ(Manager.VariantFileName(u"rock"), u"rock") << "no variant: the name as given, no extension";
    Manager.SetTextureQuality(ZTQ_HIGH);
    EXPECT_EQ(Manager.VariantFileName(u"grass"), u"grass");
    Folder.Write("CRATE.DDS-hi.dds", "x");
    EXPECT_EQ(Manager.VariantFileName(u"CRATE.DDS"), u"CRATE.DDS-hi.dds");
}

TEST_F(TextureManagerTest, TexturesAreSharedNotCopied) {
    ZTexture* texture = new ZTexture("grass");
    ZTexture* clone = Manager.CloneObject(texture, u"other");
    EXPECT_EQ(clone, texture);
    EXPECT_EQ(texture->GetRefCount(), 2u);
    EXPECT_STREQ(texture->GetNarrowName(), "grass");
    texture->Release();
    texture->Release();
}

TEST(Texture, MipChainEndsAtEightPixelsOnTheSmallerSide) {
    EXPECT_EQ(ZTexture::MipLevelsFor(64, 64), 4u);
    EXPECT_EQ(ZTexture::MipLevelsFor(8, 8), 1u);
    EXPECT_EQ(ZTexture::MipLevelsFor(256, 512), 6u);
    EXPECT_EQ(ZTexture::MipLevelsFor(1, 1024), 1u);
}

TEST(Texture, CopiesKeepTheirOwnName) {
    ZTexture source("narrow");
    source.SetWidth(32);
    source.SetFlag(ZTF_COMPRESSED);
    ZTexture copy(source);
    EXPECT_EQ(copy.GetWidth(), 32u);
    EXPECT_TRUE(copy.CheckFlag(ZTF_COMPRESSED));
    EXPECT_NE(copy.GetNarrowName(), source.GetNarrowName());
    EXPECT_STREQ(copy.GetNarrowName(), "narrow");
    EXPECT_EQ(ZTexture().GetNarrowName(), nullptr);
}

TEST(TextureExports, LoadWithoutAnameOrManagerGivesNull) {
    ZClassFarm::GetInstance().Init();
    EXPECT_EQ(ZelkorTextureLoad(u""), nullptr);
    EXPECT_EQ(ZelkorTextureLoad(nullptr), nullptr);
    EXPECT_EQ(ZelkorTextureLoad(u"grass"), nullptr);
    ZClassFarm::DeleteInstance();
}

} // namespace
