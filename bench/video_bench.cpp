// A 1024 x 768 video of moving fine detail at 30 frames a second. Decoding: demuxing, VP8 and Vorbis decoding and
// the conversion of each frame to 24 bits, reported in frames per second (goal: above 30). The upload path: the texture
// renderer's copy of a frame into its locked texture on a streaming thread, and the device thread's upload of that
// image, reported as the share of one core it takes at 30 frames a second (goal: under a third). The video is made by
// our own writer at the start.
#include "Game/VideoTexture/VideoTextureRenderer.h"
#include "Platform/Direct3D9/D3D9.h"
#include "Platform/DirectShow/MediaDecoder.h"
#include "Platform/Win/User/Window.h"
#include "tools/content/media/TestVideo.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kFramesPerSecond = 30;

const std::vector<uint8_t>& VideoBytes() {
    static const std::vector<uint8_t> bytes = [] {
        TestVideoSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.framesPerSecond = kFramesPerSecond;
        spec.frames = 60;
        spec.keyInterval = 30;
        spec.detailed = true;
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "vardane_video_bench.webm";
        std::string error;
        if (!WriteTestVideo(path.string(), spec, &error))
            return std::vector<uint8_t>{};
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::filesystem::remove(path);
        return read;
    }();
    return bytes;
}

std::unique_ptr<DirectShow::MediaDecoder> OpenVideo() {
    HRESULT result = S_OK;
    auto decoder = DirectShow::MediaDecoder::Open(DirectShow::MemoryStream(VideoBytes()), &result);
    if (decoder)
        decoder->Select(true, true);
    return decoder;
}

// The next video frame, from the start again after the end.
DirectShow::DecodedItem NextFrame(DirectShow::MediaDecoder& decoder) {
    for (;;) {
        DirectShow::DecodedItem item = decoder.Next();
        if (item.kind == DirectShow::DecodedItem::Video)
            return item;
        if (item.kind == DirectShow::DecodedItem::End)
            decoder.Seek(0);
    }
}

void DecodeFrames(benchmark::State& state) {
    auto decoder = OpenVideo();
    if (!decoder || !decoder->HasVideo()) {
        state.SkipWithError("the video cannot be made or read");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(NextFrame(*decoder).data.data());
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

class FrameSample final : public IMediaSample {
public:
    explicit FrameSample(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetPointer(BYTE** buffer) override {
        *buffer = bytes_.data();
        return S_OK;
    }
    LONG GetSize() override { return LONG(bytes_.size()); }
    LONG GetActualDataLength() override { return LONG(bytes_.size()); }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override {
        *start = *end = 0;
        return S_OK;
    }

private:
    std::vector<uint8_t> bytes_;
};

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow() {
    static const ATOM windowClass = [] {
        WNDCLASSEXW record{};
        record.cbSize = sizeof(record);
        record.lpfnWndProc = Procedure;
        record.lpszClassName = u"VideoBench";
        return RegisterClassExW(&record);
    }();
    if (!windowClass)
        return nullptr;
    return CreateWindowExW(0, u"VideoBench", u"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                           nullptr);
}

IDirect3DDevice9* MakeDevice(IDirect3D9* d3d, HWND window) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device);
    return device;
}

CMediaType FrameType() {
    VIDEOINFOHEADER info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biBitCount = 24;
    CMediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    type.formattype = FORMAT_VideoInfo;
    type.SetFormat(&info, sizeof info);
    return type;
}

// Hands each frame to the renderer on a streaming thread of its own, one at a time.
class StreamingThread {
public:
    StreamingThread(CBaseVideoRenderer& renderer, IMediaSample& sample)
        : thread_([this, &renderer, &sample] {
              std::unique_lock<std::mutex> lock(mutex_);
              for (;;) {
                  changed_.wait(lock, [this] { return pending_ || quit_; });
                  if (quit_)
                      return;
                  lock.unlock();
                  renderer.Receive(&sample);
                  lock.lock();
                  pending_ = false;
                  changed_.notify_all();
              }
          }) {}
    ~StreamingThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    void DeliverOne() {
        std::unique_lock<std::mutex> lock(mutex_);
        pending_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !pending_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool pending_ = false;
    bool quit_ = false;
    std::thread thread_;
};

void UploadFrames(benchmark::State& state) {
    auto decoder = OpenVideo();
    HWND window = MakeWindow();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    IDirect3DDevice9* device = d3d && window ? MakeDevice(d3d, window) : nullptr;
    if (!decoder || !decoder->HasVideo() || !device) {
        state.SkipWithError("no video or no device");
        return;
    }
    const std::span<const uint8_t> frame = NextFrame(*decoder).data;
    FrameSample sample(std::vector<uint8_t>(frame.begin(), frame.end()));
    HRESULT result = S_OK;
    auto* renderer = new VideoTextureRenderer(nullptr, &result);
    renderer->SetDevice(device);
    if (FAILED(renderer->CompleteConnect(FrameType()))) {
        state.SkipWithError("the renderer refused the frame type");
        return;
    }
    const D3DRECT corner{0, 0, 1, 1};
    {
        StreamingThread streaming(*renderer, sample);
        for (auto _ : state) {
            streaming.DeliverOne();
            // Any clear or draw of the device thread sends the image first; this one touches one pixel.
            device->Clear(1, &corner, D3DCLEAR_TARGET, 0, 1.0f, 0);
        }
    }
    state.counters["core_at_30fps"] = benchmark::Counter(double(state.iterations()) / kFramesPerSecond,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    renderer->Release();
    device->Release();
    d3d->Release();
    DestroyWindow(window);
}

} // namespace

BENCHMARK(DecodeFrames)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(UploadFrames)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2.0);

BENCHMARK_MAIN();
