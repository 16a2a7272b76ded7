/*
 * Plays one video at a time through a DirectShow filter graph held in file-level interface
 * pointers. ZelkorVideoPlay releases any earlier graph, then builds a new one with a windowless
 * Video Mixing Renderer 9 clipped to the window and an audio renderer, and runs it.
 * ZelkorVideoOnPaint repaints the frame, ZelkorVideoIsPlaying polls for the end, and
 * ZelkorVideoStop stops the graph and releases everything through ReleaseVideoObjects.
 */
#include "Zelkor/api/ZVideoExports.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/input/ZInput.h"
#include "Zelkor/core/render/ZRenderDevice.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/DirectShow/DShow.h"
#include "Platform/DirectShow/Vmr9.h"
#include "Platform/Win/User/Window.h"

#include <string>

namespace {

// Module-wide state: one video at a time.
HWND VideoWindow = nullptr;
IGraphBuilder* Graph = nullptr;
IBaseFilter* Renderer = nullptr;
IVMRFilterConfig9* RendererConfig = nullptr;
IVMRWindowlessControl9* Windowless = nullptr;
IMediaControl* Control = nullptr;
IMediaEvent* Events = nullptr;

constexpr LONG kCompletionWait = 23;
// Stopping is asked about at most this often, each time waiting this long for the graph.
constexpr int kStopChecks = 20;
constexpr LONG kStopWait = 50;

template <class T> void ReleaseAndClear(T*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

void ReleaseVideoObjects() {
    // The interfaces taken from the graph and from its renderer are released before the renderer
    // and the graph themselves.
    ReleaseAndClear(Windowless);
    ReleaseAndClear(RendererConfig);
    ReleaseAndClear(Control);
    ReleaseAndClear(Events);
    ReleaseAndClear(Renderer);
    ReleaseAndClear(Graph);
}

// Windows Media files are not played: the name, lower-cased (at most 259 units), holds ".asf", ".wma" or ".wmv".
bool IsWindowsMediaFile(const std::u16string& fileName) {
    // Example: u"Intro.WMV" becomes u"intro.wmv", which contains ".wmv". A match anywhere in the
    // name counts, not only at its end.
    std::u16string lower = fileName.substr(0, 259);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    for (const char16_t* extension : {u".asf", u".wma", u".wmv"})
        if (lower.find(extension) != std::u16string::npos)
            return true;
    return false;
}

// The first output pin of the filter that is not connected yet, with a reference; null when none.
IPin* FirstFreeOutput(IBaseFilter* filter) {
    IEnumPins* pins = nullptr;
    if (FAILED(filter->EnumPins(&pins)))
        return nullptr;
    IPin* found = nullptr;
    IPin* pin = nullptr;
    // Next returns S_OK only when it hands back a pin, so the loop ends when the pins run out or
    // when a free pin is found.
    while (!found && pins->Next(1, &pin, nullptr) == S_OK) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        IPin* connected = nullptr;
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT &&
            FAILED(pin->ConnectedTo(&connected))) {
            found = pin;
            // The found pin keeps the enumerator's reference for the caller.
            continue;
        }
        if (connected)
            connected->Release();
        pin->Release();
    }
    pins->Release();
    return found;
}

// Renders the file's streams to the renderers in the graph: the video only to the windowless renderer, the
// sound to the audio renderer added here.
HRESULT RenderToExistingRenderers(const std::u16string& fileName) {
    if (IsWindowsMediaFile(fileName))
        return E_FAIL;
    IBaseFilter* source = nullptr;
    HRESULT result = Graph->AddSourceFilter(fileName.c_str(), u"SOURCE", &source);
    if (FAILED(result))
        return result;
    IPin* output = FirstFreeOutput(source);
    IBaseFilter* audio = nullptr;
    IFilterGraph2* graph = nullptr;
    // Each later step runs only while every earlier one succeeded, so result ends up as the first
    // failure.
    result = output ? S_OK : E_FAIL;
    if (SUCCEEDED(result))
        result = CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  reinterpret_cast<void**>(&audio));
    if (SUCCEEDED(result))
        result = Graph->AddFilter(audio, u"Audio Renderer");
    if (SUCCEEDED(result))
        result = Graph->QueryInterface(IID_IFilterGraph2, reinterpret_cast<void**>(&graph));
    if (SUCCEEDED(result))
        result = graph->RenderEx(output, AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr);
    // The graph holds its own references to the filters it contains, so the local references are
    // all given back, on success and on failure alike.
    for (IUnknown* object : std::initializer_list<IUnknown*>{graph, audio, output, source})
        if (object)
            object->Release();
    return result;
}

} // namespace

int32_t ZelkorVideoPlay(HWND window, const char16_t* fileName) {
    const std::u16string file = fileName ? fileName : u"";
    if (ZRenderDevice::Device) {
        // The Direct3D viewport is reset to the full screen size before the video takes over the
        // window.
        D3DVIEWPORT9 viewport{0, 0, DWORD(ZelkorGetScreenWidth()), DWORD(ZelkorGetScreenHeight()), 0.0f, 1.0f};
        ZRenderDevice::Device->SetViewport(&viewport);
    }
    VideoWindow = window;
    UpdateWindow(window);
    ReleaseVideoObjects();

    HRESULT result = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                      reinterpret_cast<void**>(&Graph));
    if (FAILED(result))
        return result;
    result = CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                              reinterpret_cast<void**>(&Renderer));
    if (FAILED(result))
        return result;
    result = Graph->AddFilter(Renderer, u"Video Mixing Renderer 9");
    if (FAILED(result))
        return result;
    result = Renderer->QueryInterface(IID_IVMRFilterConfig9, reinterpret_cast<void**>(&RendererConfig));
    if (SUCCEEDED(result))
        result = RendererConfig->SetRenderingMode(VMR9Mode_Windowless);
    if (SUCCEEDED(result))
        result = Renderer->QueryInterface(IID_IVMRWindowlessControl9, reinterpret_cast<void**>(&Windowless));
    if (SUCCEEDED(result))
        result = Windowless->SetVideoClippingWindow(window);
    if (FAILED(result))
        return result;

    RECT client{};
    if (GetClientRect(window, &client)) {
        LONG width = 0, height = 0;
        result = Windowless->GetNativeVideoSize(&width, &height, nullptr, nullptr);
        if (FAILED(result))
            return result;
        const RECT source{0, 0, width, height};
        // The whole native frame is stretched to the client rectangle, so the picture fills the
        // window whatever its aspect ratio.
        result = Windowless->SetVideoPosition(&source, &client);
        if (FAILED(result))
            return result;
    }

    result = Graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&Control));
    if (SUCCEEDED(result))
        result = Graph->QueryInterface(IID_IMediaEvent, reinterpret_cast<void**>(&Events));
    if (SUCCEEDED(result))
        result = RenderToExistingRenderers(file);
    if (FAILED(result))
        return result;
    result = Control->Run();
    if (FAILED(result))
        return result;
    // Invalidating the window queues a WM_PAINT, during which the caller draws the first frame
    // with ZelkorVideoOnPaint.
    InvalidateRect(window, nullptr, TRUE);
    return 0;
}

void ZelkorVideoOnPaint() {
    RECT client{};
    GetClientRect(VideoWindow, &client);
    if (Windowless)
        Windowless->RepaintVideo(VideoWindow, nullptr);
}

bool ZelkorVideoIsPlaying() {
    if (ZelkorInputIsAnyKeyDown())
        return false;
    // Without a video there is nothing to wait for: it is not playing.
    if (!Events)
        return false;
    LONG code = 0;
    Events->WaitForCompletion(kCompletionWait, &code);
    // Any nonzero event code, such as the completion one, reads as ended.
    return code == 0;
}

int32_t ZelkorVideoStop() {
    if (Control) {
        Control->Stop();
        OAFilterState state = State_Running;
        // Up to 20 polls of 50 ms each, about one second in all, until the graph reports that it
        // has stopped.
        for (int check = 0; check < kStopChecks && state != State_Stopped; ++check)
            Control->GetState(kStopWait, &state);
    }
    ReleaseVideoObjects();
    if (VideoWindow)
        InvalidateRect(VideoWindow, nullptr, TRUE);
    ZelkorInputUpdate();
    ZelkorInputUpdate();
    return 0;
}
