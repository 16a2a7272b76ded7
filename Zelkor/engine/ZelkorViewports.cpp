// The central object's viewports: making them on render windows, the active and the working one.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/render/ZViewport.h"
#include "Zelkor/scene/render/ZViewportManager.h"

ZViewport* Zelkor::CreateViewPort(ZVIEWPORTTYPE type, ZRenderWindow* window) {
    auto* viewport = new ZViewport(window, type, nullptr);
    Viewports->AddViewort(viewport);
    viewport->SetID(++LastViewportId);
    // An unknown id is impossible here: the viewport was just filed under it.
    put_ActiveViewport(LastViewportId);
    WorkingViewportId = LastViewportId;
    return viewport;
}

ZViewport* Zelkor::CreateViewPort(ZVIEWPORTTYPE type, int64_t window) {
    ZRenderWindow* renderWindow = nullptr;
    if (Global && Global->RenderDriver)
        Global->RenderDriver->CreateRenderWindowHandle(window, &renderWindow);
    return CreateViewPort(type, renderWindow);
}

int32_t Zelkor::CreateViewportWindow(const char16_t* name, ZVIEWPORTTYPE type, int64_t window, uint32_t* id) {
    if (ZGlobal::FullScreenMode)
        return 0;
    ZViewport* viewport = CreateViewPort(type, window);
    if (id)
        *id = LastViewportId;
    viewport->SetName(name);
    return 0;
}

int32_t Zelkor::get_ActiveViewport(uint32_t* id) {
    if (id)
        *id = ActiveViewportId;
    return 0;
}

int32_t Zelkor::put_ActiveViewport(uint32_t id) {
    ZViewport* viewport = Viewports->GetViewportByID(id);
    if (!viewport || !Global)
        return E_FAIL;
    ZRenderWindow* window = viewport->GetRenderWindow();
    Global->RenderWindow = window;
    Global->Camera = viewport->GetCamera();
    if (window)
        window->Activate(Global->RenderDevice);
    ActiveViewportId = id;
    ActiveViewport = viewport;
    if (window && window->GetHeight() > 0)
        ZGlobal::CurrentAspectC = float(window->GetWidth()) / float(window->GetHeight());
    if (Global->RenderDevice)
        Global->RenderDevice->SetTransformations(viewport);
    if (ZRenderDriver* driver = Global->RenderDriver) {
        driver->SetActiveRenderWindow(window);
        driver->SetBackgroundColor(float(viewport->GetRed()) / 255.0f, float(viewport->GetGreen()) / 255.0f,
                                   float(viewport->GetBlue()) / 255.0f);
    }
    return 0;
}

int32_t Zelkor::get_WorkingViewport(uint32_t* id) {
    if (id)
        *id = WorkingViewportId;
    return 0;
}

int32_t Zelkor::put_WorkingViewport(uint32_t id) {
    WorkingViewportId = id;
    return 0;
}

// Each viewport gets a new render window on the same system window. Global never keeps a released window: it takes
// the renewed one, and the next activation sets the rest.
int32_t Zelkor::UpdateViewportSize() {
    ZRenderDriver* driver = Global ? Global->RenderDriver : nullptr;
    for (uint32_t i = 0; ZViewport* viewport = Viewports->GetViewport(i); ++i) {
        ZRenderWindow* old = viewport->GetRenderWindow();
        if (!old)
            continue;
        const int64_t handle = old->GetWindowHandle();
        const bool published = Global && Global->RenderWindow == old;
        old->Release();
        ZRenderWindow* renewed = nullptr;
        if (driver)
            driver->CreateRenderWindowHandle(handle, &renewed);
        viewport->SetRenderWindow(renewed);
        if (published)
            Global->RenderWindow = renewed;
    }
    return 0;
}

ZCamera* Zelkor::WorkingCamera() {
    ZViewport* viewport = Viewports->GetViewportByID(WorkingViewportId);
    return viewport ? viewport->GetCamera() : nullptr;
}
