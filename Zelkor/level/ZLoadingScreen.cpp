/*
 * Draws the engine's own loading screen. DrawLoadingScreen fetches the picture on first use, lets
 * at most one frame a second through by comparing against LastDrawn, and calls Draw. Draw clears
 * the target, draws the whole picture centred and then the bar band on top of it, and presents the
 * result to the render window. Picture and LastDrawn are state shared by every call of one load.
 * ResetLoadingScreen lets a new load draw at once, and the report of 100 releases the picture.
 */
#include "Zelkor/level/ZLoadingScreen.h"

#include "Zelkor/core/objects/ZTextureExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/Win/Time.h"

#include <optional>

namespace {

constexpr int32_t PictureWidth = 328, PictureHeight = 64;
// The bar's source rows, 65 to 128, lie below the 64 rows of the picture in the same texture.
// BarStart is the bar's width at 0 percent.
constexpr int32_t BarTop = 65, BarBottom = 128, BarStart = 17;
// At 100 percent the bar is 17 + 291 = 308 texels wide.
constexpr float BarPerPercent = 2.91f;
constexpr DWORD FrameInterval = 1000;
constexpr int32_t Done = 100;

ZTexture* Picture = nullptr;
std::optional<DWORD> LastDrawn;

void Draw(int32_t percent) {
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    // When there is nothing to draw with, the frame is skipped, but LastDrawn has already been set
    // by the caller.
    if (!driver || !device)
        return;
    uint32_t left = 0, top = 0, width = 0, height = 0;
    if (Global->RenderWindow) {
        width = Global->RenderWindow->GetWidth();
        height = Global->RenderWindow->GetHeight();
    } else {
        // Without a render window, the device's viewport supplies the size.
        device->GetViewport(&left, &top, &width, &height);
    }
    // Halved as signed values, so that a window narrower than the picture centres it rather than pushing it away.
    const int32_t x = (int32_t(width) - PictureWidth) / 2;
    // In an 800 x 600 window, x is (800 - 328) / 2 = 236 and y is (600 - 64) / 2 = 268.
    const int32_t y = (int32_t(height) - PictureHeight) / 2;
    driver->Clear(true, ZColorRGB(0.0f, 0.0f, 0.0f));
    driver->RenderBegin(nullptr);
    if (Picture) {
        ZRect whole{0, 0, PictureWidth, PictureHeight};
        device->DrawSprite(Picture, x, y, x + PictureWidth, y + PictureHeight, &whole, true, 1.0f);
        const int32_t bar = LoadingScreenBarWidth(percent);
        ZRect band{0, BarTop, bar, BarBottom};
        // The band is drawn one row lower, BarBottom - BarTop = 63 rows high and bar texels wide.
        // At 50 percent that is 17 + 145.5, cut to 162 texels.
        device->DrawSprite(Picture, x, y + 1, x + bar, y + 1 + BarBottom - BarTop, &band, true, 1.0f);
    }
    driver->RenderEnd();
    if (Global->RenderWindow)
        Global->RenderWindow->Blt(device);
}

} // namespace

int32_t LoadingScreenBarWidth(int32_t percent) {
    return int32_t(float(BarStart) + BarPerPercent * float(percent));
}

void ResetLoadingScreen() {
    LastDrawn.reset();
}

void DrawLoadingScreen(int32_t percent) {
    if (!Picture)
        Picture = ZelkorTextureLoad(u"Vardane_loading.dds");
    const DWORD now = timeGetTime();
    // The difference is taken in unsigned DWORD, so it stays correct when timeGetTime wraps
    // around.
    if (!LastDrawn || now - *LastDrawn >= FrameInterval) {
        LastDrawn = now;
        Draw(percent);
    }
    // Released at the end of every load, whether or not its last frame was drawn.
    if (percent >= Done && Picture) {
        Picture->Release();
        Picture = nullptr;
    }
}
