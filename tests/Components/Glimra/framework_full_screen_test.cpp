// A full-screen device adopted by the framework: the window's answers and the device cursor.
#include "tests/Components/Glimra/AdoptedDevice.h"

#include "Components/Glimra/Framework/FrameworkUtilities.h"
#include "Platform/Win/User/CursorFile.h"
#include "Platform/Win/User/WinUser.h"

namespace {

using GlimraTest::AdoptedDeviceTest;
using F = FrameworkFields;

class FullScreenTest : public AdoptedDeviceTest {
protected:
    FullScreenTest() { windowed_ = false; }

    void SetUp() override {
        AdoptedDeviceTest::SetUp();
        FrameworkSetCursorSettings(true, true);
        ASSERT_EQ(Adopt(), S_OK);
    }

    void TearDown() override {
        FrameworkSetCursorSettings(false, false);
        ClipCursor(nullptr);
        AdoptedDeviceTest::TearDown();
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return FrameworkWndProc(window_, message, wParam, lParam);
    }
};

TEST_F(FullScreenTest, WindowAnswersForAFullScreenDevice) {
    EXPECT_FALSE(FrameworkIsWindowed());
    const RECT client = GetFrameworkState().Get(&F::fullScreenClientRect);
    EXPECT_EQ(client.right, LONG(kWidth));
    EXPECT_EQ(client.bottom, LONG(kHeight));
    EXPECT_EQ(Send(WM_NCHITTEST), HTCLIENT);
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_MOVE), 1);
    EXPECT_EQ(Send(WM_SYSCOMMAND, SC_CLOSE), 0);
    EXPECT_EQ(Send(WM_SETCURSOR), 1);
    EXPECT_FALSE(GetFrameworkState().Get(&F::shortcutKeysAllowedNow));

    Send(WM_ACTIVATEAPP, 0);
    EXPECT_TRUE(GetFrameworkState().Get(&F::shortcutKeysAllowedNow));
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_FALSE(GetFrameworkState().Get(&F::shortcutKeysAllowedNow));

    Send(WM_SIZE, SIZE_MINIMIZED);
    EXPECT_EQ(Send(WM_SETCURSOR), 0); // rendering is paused
    Send(WM_SIZE, SIZE_RESTORED);
    EXPECT_FALSE(FrameworkIsRenderingPaused());
}

TEST_F(FullScreenTest, DeviceCursorTakesOpaqueColoursAndDropsMaskedPixels) {
    Win::CursorImage image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0x80123456u, 0x00FFFFFFu};
    EXPECT_EQ(FrameworkDeviceCursorPixels(image), (std::vector<D3DCOLOR>{0xFF123456u, 0u}));
    EXPECT_EQ(FrameworkSetDeviceCursor(device_, nullptr), E_FAIL);
}

} // namespace
