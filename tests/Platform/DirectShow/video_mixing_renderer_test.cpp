// The windowless mixing renderer asks its clipping window to repaint when a frame arrives.
#include "Platform/DirectShow/DShow.h"
#include "Platform/DirectShow/VideoMixingRenderer9.h"
#include "Platform/DirectShow/Vmr9.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 4 x 2 frame of 24-bit pixels, rows padded to 4 bytes.
class StillSample final : public IMediaSample {
public:
    HRESULT QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetPointer(BYTE** buffer) override {
        *buffer = Pixels.data();
        return S_OK;
    }
    LONG GetSize() override { return LONG(Pixels.size()); }
    LONG GetActualDataLength() override { return LONG(Pixels.size()); }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override {
        *start = *end = 0;
        return S_OK;
    }

private:
    std::vector<BYTE> Pixels = std::vector<BYTE>(2 * 12, 0x80);
};

int QueuedPaints(HWND window) {
    int paints = 0;
    MSG message{};
    while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
        paints += message.message == WM_PAINT ? 1 : 0;
    return paints;
}

// Each frame that arrives asks the window for a repaint, once until the repaint comes, so that a program that
// repaints only on WM_PAINT sees the video move; a renderer without a clipping window asks nothing.
TEST(VideoMixingRendererTest, NewFramesAskTheClippingWindowToRepaint) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"VideoClippingWindow";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    HWND window =
        CreateWindowExW(0, u"VideoClippingWindow", u"", WS_POPUP, 0, 0, 8, 4, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    QueuedPaints(window);

    IBaseFilter* filter = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&filter)),
              S_OK);
    auto* renderer = static_cast<DirectShow::VideoMixingRenderer9*>(static_cast<CBaseVideoRenderer*>(filter));
    VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    CMediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    type.formattype = FORMAT_VideoInfo;
    type.SetFormat(&info, sizeof info);
    ASSERT_EQ(renderer->CheckMediaType(&type), S_OK);
    ASSERT_EQ(renderer->SetMediaType(&type), S_OK);
    StillSample sample;

    ASSERT_EQ(renderer->DoRenderSample(&sample), S_OK);
    EXPECT_EQ(QueuedPaints(window), 0) << "no clipping window yet";

    ASSERT_EQ(renderer->SetRenderingMode(VMR9Mode_Windowless), S_OK);
    ASSERT_EQ(renderer->SetVideoClippingWindow(window), S_OK);
    ASSERT_EQ(renderer->DoRenderSample(&sample), S_OK);
    ASSERT_EQ(renderer->DoRenderSample(&sample), S_OK);
    EXPECT_EQ(QueuedPaints(window), 1) << "one repaint asked for two frames";
    ASSERT_EQ(renderer->DoRenderSample(&sample), S_OK);
    EXPECT_EQ(QueuedPaints(window), 0) << "the repaint asked for has not come yet";

    renderer->RepaintVideo(window, nullptr);
    ASSERT_EQ(renderer->DoRenderSample(&sample), S_OK);
    EXPECT_EQ(QueuedPaints(window), 1) << "a frame after the repaint asks again";

    filter->Release();
    DestroyWindow(window);
    UnregisterClassW(u"VideoClippingWindow", nullptr);
}

} // namespace
