// The special options' reload clock: how many of its wedges the time left allows, the fan's rim on the square
// around the button, and the wedges drawn on a device over the part of the square they cover.
#include "Game/Menus/Pages/SpecialOptionOverlay.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"

#include "Platform/D3DX9/Images/ImageFile.h"

#include <filesystem>
#include <fstream>

namespace {

TEST(SpecialOptionOverlay, TheWedgesShrinkAsTheTimeRunsOut) {
    const struct {
        uint32_t Elapsed, Duration;
        int32_t State, Wedges;
    } cases[] = {{0, 300000, 1, 0},      {1, 300000, 2, 88},     {150000, 300000, 2, 44}, {299999, 300000, 2, 0},
                 {400000, 300000, 2, 0}, {150000, 300000, 0, 0}, {150000, 0, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ZSpecialOptionOverlay::WedgesLeft(c.Elapsed, c.Duration, c.State), c.Wedges)
            << c.Elapsed << " of " << c.Duration << " in state " << c.State;
}

TEST(SpecialOptionOverlay, TheFanRunsClockwiseFromTheTopAlongTheSquaresSides) {
    const auto fan = ZSpecialOptionOverlay::Fan(100.0f, 50.0f, 2.0f, 1.0f);
    ASSERT_EQ(fan.size(), size_t(ZSpecialOptionOverlay::Wedges) + 2);
    EXPECT_FLOAT_EQ(fan[0].x, 100.0f);
    EXPECT_EQ(fan[0].colour, ZSpecialOptionOverlay::CentreColour);
    const struct {
        size_t Point;
        float X, Y;
    } rim[] = {{1, 100.0f, 26.0f}, {12, 148.0f, 26.0f}, {23, 148.0f, 50.0f}, {45, 100.0f, 74.0f}, {67, 52.0f, 50.0f}};
    for (const auto& point : rim) {
        EXPECT_NEAR(fan[point.Point].x, point.X, 1e-3f) << point.Point;
        EXPECT_NEAR(fan[point.Point].y, point.Y, 1e-3f) << point.Point;
        EXPECT_EQ(fan[point.Point].colour, ZSpecialOptionOverlay::RimColour);
    }
}

class ReloadClockPixelTest : public PixelTest {};

TEST_F(ReloadClockPixelTest, HalfTheTimeLeftCoversTheRightHalfOfTheSquare) {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    device_->BeginScene();
    ZSpecialOptionOverlay::Draw(device_, ZSpecialOptionOverlay::Fan(32.0f, 32.0f, 1.0f, 1.0f), 44);
    device_->EndScene();
    const auto pixels = ReadTarget();
    std::vector<uint32_t> rows(pixels.begin(), pixels.end());
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(rows.data()), width_, height_, width_ * 4);
    std::filesystem::create_directories("frames");
    std::ofstream(std::filesystem::path("frames") / "reload_clock.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));

    const D3DCOLOR black = 0xFF000000;
    EXPECT_NE(Pixel(pixels, 44, 20), black) << "the upper right quarter";
    EXPECT_NE(Pixel(pixels, 44, 44), black) << "the lower right quarter";
    EXPECT_EQ(Pixel(pixels, 20, 20), black) << "the upper left quarter has run out";
    EXPECT_EQ(Pixel(pixels, 20, 44), black);
    EXPECT_EQ(Pixel(pixels, 60, 32), black) << "outside the square";
}

} // namespace
