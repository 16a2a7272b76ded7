/*
 * Forwards the flat render calls to the engine's global render driver, device and window. Each is
 * looked up afresh on every call, so a missing global or a missing member makes the call do
 * nothing, and every function returns 0 whatever happens.
 */
#include "Zelkor/api/ZRenderExports.h"

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"

namespace {

// Null both when the global object is absent and when it has no driver.
ZRenderDriver* Driver() {
    return Global ? Global->RenderDriver : nullptr;
}

ZRenderDevice* Device() {
    return Global ? Global->RenderDevice : nullptr;
}

} // namespace

int32_t ZelkorRenderBegin() {
    if (ZRenderDriver* driver = Driver())
        driver->RenderBegin(nullptr);
    return 0;
}

int32_t ZelkorRenderEnd() {
    if (ZRenderDriver* driver = Driver())
        driver->RenderEnd();
    return 0;
}

int32_t ZelkorRenderBlit() {
    if (Global && Global->RenderWindow)
        Global->RenderWindow->Blt(Global->RenderDevice);
    return 0;
}

int32_t ZelkorRenderClear(bool flag) {
    if (ZRenderDriver* driver = Driver())
        driver->Clear(flag, ZColorRGB(0.0f, 0.0f, 0.0f));
    return 0;
}

int32_t ZelkorRenderToTextureBegin(ZVIEWPORT* viewport, ZTexture* target) {
    if (ZRenderDevice* device = Device())
        device->BeginRenderToTexture(viewport, target);
    return 0;
}

int32_t ZelkorRenderToTextureEnd(ZTexture* target) {
    if (ZRenderDevice* device = Device())
        device->EndRenderToTexture(target);
    return 0;
}

int32_t ZelkorDrawSprite(ZTexture* texture, int32_t left, int32_t top, int32_t right, int32_t bottom, ZRect* source,
                         bool filter, float alpha) {
    // The device is looked up in the if's initialiser, and both it and the texture must be
    // non-null before anything is drawn.
    if (ZRenderDevice* device = Device(); device && texture)
        device->DrawSprite(texture, left, top, right, bottom, source, filter, alpha);
    return 0;
}
