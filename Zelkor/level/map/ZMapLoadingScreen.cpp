/*
 * Holds the loading-screen textures while a map is built, and draws the loading picture with its
 * progress bar. Constructing a holder makes it the live one and remembers the former holder in
 * Previous; destroying it restores that holder, so nested holders unwind in reverse order.
 * DrawMapLoadingProgress keeps the last pair of percentages and skips an unchanged pair. Otherwise
 * it clears to black and draws the menu picture while the game menu is active, or else the loading
 * picture with a bar cut from the texture rows below it. It then presents the frame through the
 * render window.
 */
#include "Zelkor/level/map/ZMapLoadingScreen.h"

#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"

namespace {

// Design pixels: the bar spans x 167 to 855 and rows 418 to 450 on screen, and comes from texture
// rows 768 to 800, just below the 768-row picture.
constexpr int32_t DesignWidth = 1024, DesignHeight = 768;
constexpr int32_t BarLength = 688, BarLeft = 167, MapBarTop = 418, MapBarBottom = 450, BarSourceTop = 768,
                  BarSourceBottom = 800;

// The most recently constructed holder still alive; null when there is none, in which case only a
// black frame is drawn.
ZMapLoadingScreen* Live = nullptr;
// Starts at -1 so the first call with real percentages always draws.
int32_t MapLastDrawn[2] = {-1, -1};

// Null without a class farm; the returned reference is kept by the holder and released in its
// destructor.
ZTexture* LoadScreen(const char16_t* name) {
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    return farm ? static_cast<ZTexture*>(farm->GetObjectW(ZCLSID_TEXTURE, name)) : nullptr;
}

void DrawWhole(ZRenderDevice& device, ZTexture* texture, uint32_t width, uint32_t height) {
    if (!texture)
        return;
    // The whole design picture is stretched over the viewport's width and height.
    ZRect source{0, 0, DesignWidth, DesignHeight};
    device.DrawSprite(texture, 0, 0, int32_t(width), int32_t(height), &source, true, 1.0f);
}

} // namespace

ZMapLoadingScreen::ZMapLoadingScreen()
    : Crno(LoadScreen(u"GUI/crno.DDS")), Loading(LoadScreen(u"GUI/loading.DDS")),
      LoadingMenu(LoadScreen(u"GUI/loading2.DDS")), Previous(Live) {
    // Destroying holders in the reverse order of their construction keeps Live pointing at a
    // holder that still exists.
    Live = this;
}

ZMapLoadingScreen::~ZMapLoadingScreen() {
    Live = Previous;
    for (ZTexture* texture : {Crno, Loading, LoadingMenu})
        if (texture)
            texture->Release();
}

int32_t MapLoadingBarWidth(int32_t scriptPercent, int32_t buildPercent) {
    // For example, 50 and 0 give 50 x 688 / 200 = 172, and 100 and 100 give the full 688. The
    // 64-bit sum keeps large inputs from overflowing before the division.
    return int32_t((int64_t(scriptPercent) + buildPercent) * BarLength / 200);
}

void GetMapLoadingProgress(int32_t& scriptPercent, int32_t& buildPercent) {
    scriptPercent = MapLastDrawn[0];
    buildPercent = MapLastDrawn[1];
}

void DrawMapLoadingProgress(int32_t scriptPercent, int32_t buildPercent) {
    if (MapLastDrawn[0] == scriptPercent && MapLastDrawn[1] == buildPercent)
        return;
    // Recorded before the driver and device are checked, so a pair skipped for want of a device
    // still counts as drawn.
    MapLastDrawn[0] = scriptPercent;
    MapLastDrawn[1] = buildPercent;
    ZRenderDriver::R = ZRenderDriver::G = ZRenderDriver::B = 0.0f;
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    if (!driver || !device)
        return;
    driver->Clear(true, ZColorRGB(0.0f, 0.0f, 0.0f));
    driver->RenderBegin(nullptr);
    uint32_t x = 0, y = 0, width = 0, height = 0;
    device->GetViewport(&x, &y, &width, &height);
    // The menu picture takes precedence and is drawn without any bar.
    if (Live && ZGameState::IsMenuActive()) {
        DrawWhole(*device, Live->LoadingMenu, width, height);
    } else if (Live && Live->Loading) {
        DrawWhole(*device, Live->Loading, width, height);
        const Zelkor* engine = Zelkor::GetExistingInstance();
        // The GUI scale maps design pixels onto the screen; it is 1 when there is no engine.
        const float sx = engine ? engine->GetGUIScaleX() : 1.0f, sy = engine ? engine->GetGUIScaleY() : 1.0f;
        const int32_t bar = MapLoadingBarWidth(scriptPercent, buildPercent);
        // The source is exactly as wide as the bar, so the strip's source and destination grow
        // together and the picture is not stretched.
        ZRect source{0, BarSourceTop, bar, BarSourceBottom};
        device->DrawSprite(Live->Loading, int32_t(float(BarLeft) * sx), int32_t(float(MapBarTop) * sy),
                           int32_t(float(BarLeft + bar) * sx), int32_t(float(MapBarBottom) * sy), &source, true, 1.0f);
    }
    driver->RenderEnd();
    // Global is non-null here, because the driver came from it.
    if (Global->RenderWindow)
        Global->RenderWindow->Blt(device);
}
