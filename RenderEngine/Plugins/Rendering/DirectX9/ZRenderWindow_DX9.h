// One window the engine renders into: the surfaces it draws on, how they are presented, picking rays and screen
// projections, and screenshots. Windowed, each window has a swap chain of its own; full screen, the window draws
// on the device's back buffer.
#pragma once

#include "Zelkor/core/render/ZRenderDriver.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Math.h"

#include <string>

class ZRenderWindow_DX9 : public ZRenderWindow {
public:
    // A window that owns no handle yet.
    ZRenderWindow_DX9();
    // A window on an existing handle, holding the surfaces to draw on (one reference each) and its swap chain.
    ZRenderWindow_DX9(int64_t window, IDirect3DSurface9* backBuffer, IDirect3DSurface9* depthStencil,
                      IDirect3DSwapChain9* swapChain);
    ~ZRenderWindow_DX9() override;
    ZRenderWindow_DX9(const ZRenderWindow_DX9&) = delete;
    ZRenderWindow_DX9& operator=(const ZRenderWindow_DX9&) = delete;

    int32_t Create(const char16_t* name, uint32_t width, uint32_t height, int32_t a, uint32_t b, uint32_t c,
                   uint32_t d) override;
    int32_t Activate(ZRenderDevice* device) override;
    int32_t Blt(ZRenderDevice* device) override;
    int32_t Printf(uint32_t x, uint32_t y, uint32_t colour, const char16_t* format, ...) override;
    uint32_t GetWidth() override;
    uint32_t GetHeight() override;
    int64_t GetWindowHandle() override { return reinterpret_cast<int64_t>(Window); }
    int32_t Unproject(float x, float y, ZVector3& origin, ZVector3& direction) override;
    ZVector3 Project(ZVector3& point, ZMatrix4& world) override;
    // Saves the back buffer as a new file under the first free "ZelkorShot%6d.bmp" of the screenshot folder (a name
    // that anything takes, a link too, is passed over); 0x80004005 when the file cannot be written.
    int32_t SaveScreenshot() override;

    IDirect3DSurface9* GetBackBufferSurface() const { return BackBuffer; }
    IDirect3DSurface9* GetDepthStencilSurface() const { return DepthStencil; }

    // The screenshot name of that number (0 to 9999) in a folder.
    static std::u16string ScreenshotName(const std::u16string& folder, int number);

    // The driver's window class procedure: closing ends the program; the screen saver and monitor power-down
    // do not start.
    static LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The viewport of the 3-D view (in the game the playfield of this window above its interface panel) and the
    // projection to use.
    void ViewAndProjection(D3DVIEWPORT9& viewport, D3DXMATRIX& projection);

    bool OwnsWindow = true;
    HWND Window = nullptr;
    uint32_t Width = 0;
    uint32_t Height = 0;
    bool Windowed = true;
    IDirect3DSwapChain9* SwapChain = nullptr;
    IDirect3DSurface9* BackBuffer = nullptr;
    IDirect3DSurface9* DepthStencil = nullptr;
};
