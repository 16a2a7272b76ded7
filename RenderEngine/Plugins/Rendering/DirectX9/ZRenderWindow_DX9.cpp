/*
 * Keeps one render window: adopting a handle with its surfaces and swap chain, presenting to it,
 * reading its size, saving screenshots and handling the class's window messages. The adopting
 * constructor takes one reference to each surface and the swap chain, and the destructor gives
 * them back. Blt presents through the window's own swap chain when it has one, otherwise through
 * the device's back buffer. Sizes are read live from the window rectangle. A screenshot is encoded
 * once and then written under the first free numbered name.
 */
#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderWindow_DX9.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/VexelCom.h"
#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderDevice_DX9.h"
#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZSingleton.h"
#include "Zelkor/core/files/ZTPath.h"

#include "Platform/D3DX9/D3DX9Tex.h"

#include "Platform/Win/User/Messages.h"
#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideFormat.h"
#include "Platform/Win/User/Window.h"

#include <cstdarg>
#include <cstdio>
#include <new>

ZRenderWindow_DX9::ZRenderWindow_DX9() = default;

// OwnsWindow is false here, so the destructor never destroys a handle that was passed in; Windowed
// follows the global full-screen flag.
ZRenderWindow_DX9::ZRenderWindow_DX9(int64_t window, IDirect3DSurface9* backBuffer, IDirect3DSurface9* depthStencil,
                                     IDirect3DSwapChain9* swapChain)
    : OwnsWindow(false), Window(reinterpret_cast<HWND>(window)), Windowed(!ZGlobal::FullScreenMode),
      SwapChain(swapChain), BackBuffer(backBuffer), DepthStencil(depthStencil) {
    RECT rect{};
    // If the rectangle cannot be read, Width and Height keep their defaults of 0.
    if (GetWindowRect(Window, &rect)) {
        Width = uint32_t(rect.right - rect.left);
        Height = uint32_t(rect.bottom - rect.top);
    }
}

// The window handle is destroyed only when this object owns it, which the adopting constructor
// turns off.
ZRenderWindow_DX9::~ZRenderWindow_DX9() {
    ReleaseCom(DepthStencil);
    ReleaseCom(BackBuffer);
    ReleaseCom(SwapChain);
    if (OwnsWindow && Window)
        DestroyWindow(Window);
}

// Only the size is recorded and the existing handle is shown; the name and the remaining
// parameters are not used.
int32_t ZRenderWindow_DX9::Create(const char16_t*, uint32_t width, uint32_t height, int32_t, uint32_t, uint32_t,
                                  uint32_t) {
    Width = width;
    Height = height;
    ShowWindow(Window, SW_SHOWNORMAL);
    UpdateWindow(Window);
    return 0;
}

int32_t ZRenderWindow_DX9::Activate(ZRenderDevice* device) {
    auto* target = static_cast<ZRenderDevice_DX9*>(device);
    if (!target)
        return E_FAIL;
    // Without a swap chain of its own, as in full screen, the device keeps drawing on its current
    // target.
    if (SwapChain)
        target->SetSwapChain(SwapChain);
    return 0;
}

int32_t ZRenderWindow_DX9::Blt(ZRenderDevice* device) {
    auto* target = static_cast<ZRenderDevice_DX9*>(device);
    if (!target)
        return E_FAIL;
    // With DONOTWAIT the swap chain returns at once instead of blocking while the hardware is
    // still busy.
    if (SwapChain)
        SwapChain->Present(nullptr, nullptr, Window, nullptr, D3DPRESENT_DONOTWAIT);
    else if (IDirect3DDevice9* d3d = target->GetDevice())
        d3d->Present(nullptr, nullptr, Window, nullptr);
    return 0;
}

int32_t ZRenderWindow_DX9::Printf(uint32_t, uint32_t, uint32_t, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    // A null format is treated as an empty one.
    Win::FormatWideV(format ? format : u"", args);
    va_end(args);
    return 0;
}

// This is the outer window rectangle, read on every call, so resizes after construction are seen;
// the result is 0 when the handle is invalid.
uint32_t ZRenderWindow_DX9::GetWidth() {
    RECT rect{};
    return GetWindowRect(Window, &rect) ? uint32_t(rect.right - rect.left) : 0;
}

uint32_t ZRenderWindow_DX9::GetHeight() {
    RECT rect{};
    return GetWindowRect(Window, &rect) ? uint32_t(rect.bottom - rect.top) : 0;
}

// The folder is joined directly, so it must end with a separator; %6d right-aligns the number in
// six characters, so 7 becomes five spaces followed by 7.
std::u16string ZRenderWindow_DX9::ScreenshotName(const std::u16string& folder, int number) {
    return Win::FormatWide(u"%s%s%6d.bmp", folder.c_str(), u"ZelkorShot", number);
}

// A save that fails is reported, unlike a lost screenshot that looks saved.
int32_t ZRenderWindow_DX9::SaveScreenshot() {
    ZTPath* path = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_SCREENSHOTS);
    const std::u16string folder = path ? path->GetPath() : u"";
    ID3DXBuffer* picture = nullptr;
    // The bitmap is encoded once in memory, so every name that is tried writes the same bytes.
    if (!BackBuffer || FAILED(D3DXSaveSurfaceToFileInMemory(&picture, D3DXIFF_BMP, BackBuffer, nullptr, nullptr)))
        return E_FAIL;
    // Each screenshot is a new file of its own under the first name that nothing takes: a link standing there, one
    // that leads nowhere too, is passed over like any file, never written through.
    DiskFile::NewFile made = DiskFile::NewFile::NameTaken;
    // The loop ends on the first result other than NameTaken, after name 9999, or when a name
    // cannot be resolved; in those cases made stays NameTaken and the result is E_FAIL.
    for (int number = 0; number < 10000 && made == DiskFile::NewFile::NameTaken; ++number) {
        std::string disk;
        if (!Win::ResolvePathForCreate(ScreenshotName(folder, number), disk))
            break;
        made = DiskFile::MakeNewFile(disk, picture->GetBufferPointer(), picture->GetBufferSize());
    }
    picture->Release();
    return made == DiskFile::NewFile::Made ? 0 : E_FAIL;
}

LRESULT ZRenderWindow_DX9::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of the command are used by the system, so they are masked off before
        // the compare; returning 0 stops the action.
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)
            return 0;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
