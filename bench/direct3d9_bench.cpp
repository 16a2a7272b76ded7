// One frame of 100,000 textured, lit triangles in 1,000 draw calls at 1024x768: through the Direct3D 9 layer,
// and through plain OpenGL calls of the same work. The two sides draw their frames in turn, each on its own window
// and context, so that both share whatever else the machine does at the time. Reports each side's time per frame
// and per draw call of the submission (each draw's world transform and draw call), wall and the submitting thread's
// CPU, and the layer's time over the plain side's. After the timed frames both sides draw one frame at the same
// angle and read it back: the run fails unless they drew the same pixels.
#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/OpenGL/GlFunctions.h"
#include "Platform/Win/User/Window.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

using namespace Gl;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kDraws = 1000;
constexpr int kTrianglesPerDraw = 100;
// Frames drawn before the timing on each side, so that neither side's figures carry the driver's compiles of
// its programs or the first growth of its memory.
constexpr int kWarmUpFrames = 10;

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// 1,000 small fans of 100 triangles each (as lists), one per draw call, spread over the view.
std::vector<Vertex> MakeGeometry() {
    std::vector<Vertex> vertices;
    vertices.reserve(kDraws * kTrianglesPerDraw * 3);
    for (int d = 0; d < kDraws; ++d) {
        for (int t = 0; t < kTrianglesPerDraw; ++t) {
            float a0 = float(t) / kTrianglesPerDraw * 6.2831853f, a1 = float(t + 1) / kTrianglesPerDraw * 6.2831853f;
            float r = 0.03f;
            vertices.push_back({0, 0, 0, 0, 0, -1, 0.5f, 0.5f});
            vertices.push_back({r * std::cos(a0), r * std::sin(a0), 0, 0, 0, -1, 0.5f + 0.5f * std::cos(a0),
                                0.5f + 0.5f * std::sin(a0)});
            vertices.push_back({r * std::cos(a1), r * std::sin(a1), 0, 0, 0, -1, 0.5f + 0.5f * std::cos(a1),
                                0.5f + 0.5f * std::sin(a1)});
        }
    }
    return vertices;
}

// Row-vector world matrix of draw d: a translation across the view and a small depth step.
D3DMATRIX WorldOf(int d, float angle) {
    D3DMATRIX m{};
    float c = std::cos(angle), s = std::sin(angle);
    m._11 = c, m._12 = s, m._21 = -s, m._22 = c, m._33 = 1, m._44 = 1;
    m._41 = -0.95f + 1.9f * float(d % 40) / 39.0f;
    m._42 = -0.95f + 1.9f * float(d / 40) / 24.0f;
    m._43 = 0.5f;
    return m;
}

std::vector<uint32_t> MakeTexels() {
    std::vector<uint32_t> texels(256 * 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            texels[y * 256 + x] = ((x / 32 + y / 32) % 2) ? 0xFFE0C080 : 0xFF4060A0;
    return texels;
}

LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = Procedure;
        windowClass.lpszClassName = u"Direct3D9Bench";
        RegisterClassExW(&windowClass);
        registered = true;
    }
    return CreateWindowExW(0, u"Direct3D9Bench", u"bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                           nullptr);
}

using Clock = std::chrono::steady_clock;

// A frame read back, top row first, 4 bytes a pixel in B, G, R, X order.
using Frame = std::vector<uint8_t>;

constexpr float kCheckedAngle = 0.3f;

// Pixels whose colour differs by more than a rounding step in any channel.
int DifferingPixels(const Frame& a, const Frame& b) {
    int differing = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 2) {
                ++differing;
                break;
            }
    return differing;
}

// Lit pixels: the fans cover part of the view, and a frame of nothing but clear colour shows a broken draw.
int LitPixels(const Frame& frame) {
    int lit = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        lit += (frame[i] | frame[i + 1] | frame[i + 2]) != 0;
    return lit;
}

// Wall and this thread's CPU time of a frame's submission. On a loaded machine the wall time also counts the
// time other processes took the core; the CPU time counts only the submitting thread's own work.
struct SubmitTimes {
    double wall = 0.0;
    double cpu = 0.0;
};

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

class SubmitTimer {
public:
    explicit SubmitTimer(SubmitTimes& times) : times_(times) {}
    ~SubmitTimer() {
        times_.wall += std::chrono::duration<double>(Clock::now() - wallStart_).count();
        times_.cpu += ThreadCpuSeconds() - cpuStart_;
    }
    SubmitTimer(const SubmitTimer&) = delete;
    SubmitTimer& operator=(const SubmitTimer&) = delete;

private:
    SubmitTimes& times_;
    Clock::time_point wallStart_ = Clock::now();
    double cpuStart_ = ThreadCpuSeconds();
};

// Each side's submission of one frame: every draw's world transform and draw call. Kept out of line so that a
// profiler can single out exactly the work the figures time (callgrind's --toggle-collect takes these names).
[[gnu::noinline]] void SubmitThroughLayer(IDirect3DDevice9* device, float angle) {
    for (int d = 0; d < kDraws; ++d) {
        D3DMATRIX world = WorldOf(d, angle);
        device->SetTransform(D3DTS_WORLD, &world);
        device->DrawPrimitive(D3DPT_TRIANGLELIST, UINT(d * kTrianglesPerDraw * 3), kTrianglesPerDraw);
    }
}

[[gnu::noinline]] void SubmitThroughOpenGl(GLint worldViewProj, GLint worldLocation, float angle) {
    for (int d = 0; d < kDraws; ++d) {
        D3DMATRIX world = WorldOf(d, angle);
        glUniformMatrix4fv(worldViewProj, 1, GL_FALSE, &world.m[0][0]);
        glUniformMatrix4fv(worldLocation, 1, GL_FALSE, &world.m[0][0]);
        glDrawArrays(GL_TRIANGLES, d * kTrianglesPerDraw * 3, kTrianglesPerDraw * 3);
    }
}

// The Direct3D 9 side: a device on a window of its own with the scene's buffer, texture, light and material.
class LayerSide {
public:
    LayerSide() {
        window_ = MakeWindow();
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = kWidth;
        parameters.BackBufferHeight = kHeight;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.hDeviceWindow = window_;
        parameters.Windowed = TRUE;
        parameters.EnableAutoDepthStencil = TRUE;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (!d3d_ || FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                               &parameters, &device_))) {
            device_ = nullptr;
            return;
        }
        {
            std::vector<Vertex> geometry = MakeGeometry();
            device_->CreateVertexBuffer(UINT(geometry.size() * sizeof(Vertex)), D3DUSAGE_WRITEONLY, kFvf,
                                        D3DPOOL_MANAGED, &buffer_, nullptr);
            void* data = nullptr;
            buffer_->Lock(0, 0, &data, 0);
            memcpy(data, geometry.data(), geometry.size() * sizeof(Vertex));
            buffer_->Unlock();
        }
        device_->CreateTexture(256, 256, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_,
                               nullptr);
        D3DLOCKED_RECT locked;
        texture_->LockRect(0, &locked, nullptr, 0);
        std::vector<uint32_t> texels = MakeTexels();
        for (int y = 0; y < 256; ++y)
            memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[y * 256], 256 * 4);
        texture_->UnlockRect(0);

        D3DLIGHT9 light{};
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0.3f, -0.2f, 1.0f};
        device_->SetLight(0, &light);
        device_->LightEnable(0, TRUE);
        D3DMATERIAL9 material{};
        material.Diffuse = material.Ambient = {1, 1, 1, 1};
        device_->SetMaterial(&material);
        device_->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetTexture(0, texture_);
        device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        device_->SetFVF(kFvf);
        device_->SetStreamSource(0, buffer_, 0, sizeof(Vertex));
    }
    ~LayerSide() {
        if (device_) {
            device_->SetTexture(0, nullptr);
            device_->SetStreamSource(0, nullptr, 0, 0);
        }
        if (texture_)
            texture_->Release();
        if (buffer_)
            buffer_->Release();
        if (device_)
            device_->Release();
        if (d3d_)
            d3d_->Release();
        if (window_)
            DestroyWindow(window_);
    }
    LayerSide(const LayerSide&) = delete;
    LayerSide& operator=(const LayerSide&) = delete;

    bool Ready() const { return device_ && buffer_ && texture_; }

    // The device makes its own context current in its first call of the frame, before the timed submission. Each
    // side finishes its frame before the other side starts, so that neither submission competes with the other
    // side's rasterisation.
    void DrawFrame(float angle, SubmitTimes& submit) {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device_->BeginScene();
        {
            SubmitTimer timer(submit);
            SubmitThroughLayer(device_, angle);
        }
        device_->EndScene();
        device_->Present(nullptr, nullptr, nullptr, nullptr);
        // The device's context is still current: its frame is drawn to the end before the other side starts.
        glFinish();
    }

    // The frame at the checked angle, or an empty frame when it cannot be read back.
    Frame DrawAndRead() {
        device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device_->BeginScene();
        SubmitThroughLayer(device_, kCheckedAngle);
        device_->EndScene();
        IDirect3DSurface9* target = nullptr;
        IDirect3DSurface9* copy = nullptr;
        D3DLOCKED_RECT locked;
        Frame frame;
        if (SUCCEEDED(device_->GetRenderTarget(0, &target)) &&
            SUCCEEDED(device_->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                           nullptr)) &&
            SUCCEEDED(device_->GetRenderTargetData(target, copy)) && SUCCEEDED(copy->LockRect(&locked, nullptr, 0))) {
            frame.resize(size_t(kWidth) * kHeight * 4);
            for (int y = 0; y < kHeight; ++y)
                memcpy(&frame[size_t(y) * kWidth * 4], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                       size_t(kWidth) * 4);
            copy->UnlockRect();
        }
        if (copy)
            copy->Release();
        if (target)
            target->Release();
        return frame;
    }

private:
    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DVertexBuffer9* buffer_ = nullptr;
    IDirect3DTexture9* texture_ = nullptr;
};

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 texCoord;
uniform mat4 worldViewProj;
uniform mat4 world;
uniform vec4 toLight;
uniform vec2 pixelOffset;
out vec4 colour;
out vec2 uv;
void main() {
    // Rows top first and pixel centres on whole coordinates, as Direct3D 9 draws them.
    vec4 clip = worldViewProj * vec4(position, 1.0);
    gl_Position = vec4(clip.x + pixelOffset.x * clip.w, -clip.y + pixelOffset.y * clip.w, clip.z, clip.w);
    float lambert = max(dot(normalize(mat3(world) * normal), toLight.xyz), 0.0);
    // The device's ambient level (0x20) and the light, saturated per vertex as the fixed pipeline does.
    colour = vec4(min(vec3(32.0 / 255.0 + lambert), vec3(1.0)), 1.0);
    uv = texCoord;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec4 colour;
in vec2 uv;
uniform sampler2D image;
out vec4 result;
void main() { result = colour * texture(image, uv); }
)";

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "shader does not compile: %s\n", log);
    }
    return shader;
}

// The plain OpenGL side: a context on a hidden window of its own, made current before each of its frames.
class RawSide {
public:
    RawSide() {
        window_ = SDL_CreateWindow("raw", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0 || !LoadFunctions()) {
            ready_ = false;
            return;
        }
        SDL_GL_SetSwapInterval(0);
        program_ = glCreateProgram();
        glAttachShader(program_, Compile(GL_VERTEX_SHADER, kVertexShader));
        glAttachShader(program_, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
        glLinkProgram(program_);
        glUseProgram(program_);
        worldViewProj_ = glGetUniformLocation(program_, "worldViewProj");
        world_ = glGetUniformLocation(program_, "world");
        // The way towards the Direct3D 9 side's directional light (the opposite of its direction), unit length.
        const float length = std::sqrt(0.3f * 0.3f + 0.2f * 0.2f + 1.0f);
        glUniform4f(glGetUniformLocation(program_, "toLight"), -0.3f / length, 0.2f / length, -1.0f / length, 0.0f);
        glUniform2f(glGetUniformLocation(program_, "pixelOffset"), 1.0f / kWidth, 1.0f / kHeight);

        // Colour and depth in a framebuffer of their own, shown by a blit, as the layer does.
        glGenTextures(2, targets_);
        glBindTexture(GL_TEXTURE_2D, targets_[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, targets_[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, kWidth, kHeight, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                     nullptr);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets_[0], 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, targets_[1], 0);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);

        glGenVertexArrays(1, &vertexArray_);
        glBindVertexArray(vertexArray_);
        glGenBuffers(1, &buffer_);
        glBindBuffer(GL_ARRAY_BUFFER, buffer_);
        {
            std::vector<Vertex> geometry = MakeGeometry();
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(geometry.size() * sizeof(Vertex)), geometry.data(),
                         GL_STATIC_DRAW);
        }
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
        for (GLuint i = 0; i < 3; ++i)
            glEnableVertexAttribArray(i);
        std::vector<uint32_t> texels = MakeTexels();
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    ~RawSide() {
        if (context_) {
            SDL_GL_MakeCurrent(window_, context_);
            glDeleteTextures(1, &texture_);
            glDeleteBuffers(1, &buffer_);
            glDeleteVertexArrays(1, &vertexArray_);
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteTextures(2, targets_);
            glDeleteProgram(program_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_)
            SDL_DestroyWindow(window_);
    }
    RawSide(const RawSide&) = delete;
    RawSide& operator=(const RawSide&) = delete;

    bool Ready() const { return ready_; }

    void DrawFrame(float angle, SubmitTimes& submit) {
        SDL_GL_MakeCurrent(window_, context_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        {
            SubmitTimer timer(submit);
            SubmitThroughOpenGl(worldViewProj_, world_, angle);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window_);
        glFinish();
    }

    // The frame at the checked angle; `error` is the first OpenGL error the side raised, GL_NO_ERROR when none.
    Frame DrawAndRead(GLenum& error) {
        SDL_GL_MakeCurrent(window_, context_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SubmitThroughOpenGl(worldViewProj_, world_, kCheckedAngle);
        Frame frame(size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
        error = glGetError();
        return frame;
    }

private:
    bool ready_ = true;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint program_ = 0, framebuffer_ = 0, vertexArray_ = 0, buffer_ = 0, texture_ = 0;
    GLuint targets_[2] = {};
    GLint worldViewProj_ = -1, world_ = -1;
};

// One side's totals over the timed frames: whole frames' wall time and the submissions'.
struct SideTimes {
    double frameWall = 0.0;
    SubmitTimes submit;
};

template <class Side> void TimedFrame(Side& side, float angle, SideTimes& times) {
    const Clock::time_point start = Clock::now();
    side.DrawFrame(angle, times.submit);
    times.frameWall += std::chrono::duration<double>(Clock::now() - start).count();
}

void Report(benchmark::State& state, const SideTimes& layer, const SideTimes& raw) {
    const double frames = double(state.iterations());
    const double draws = frames * kDraws;
    state.counters["layer_ms_per_frame"] = layer.frameWall * 1e3 / frames;
    state.counters["raw_ms_per_frame"] = raw.frameWall * 1e3 / frames;
    state.counters["layer_us_per_draw"] = layer.submit.wall * 1e6 / draws;
    state.counters["raw_us_per_draw"] = raw.submit.wall * 1e6 / draws;
    state.counters["layer_cpu_us_per_draw"] = layer.submit.cpu * 1e6 / draws;
    state.counters["raw_cpu_us_per_draw"] = raw.submit.cpu * 1e6 / draws;
    state.counters["wall_ratio"] = layer.submit.wall / raw.submit.wall;
    state.counters["cpu_ratio"] = layer.submit.cpu / raw.submit.cpu;
}

// Both sides warm up (so that neither side's figures carry the driver's compiles of its programs or the first
// growth of its memory), then each iteration draws one frame on each side, the picture turned a little each time;
// which side goes first alternates, so that neither always follows the other's rasterisation.
void Direct3D9AgainstOpenGl(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no video");
        return;
    }
    LayerSide layer;
    if (!layer.Ready()) {
        state.SkipWithError("no Direct3D 9 device");
        return;
    }
    RawSide raw;
    if (!raw.Ready()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    SideTimes warmUp, layerTimes, rawTimes;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        TimedFrame(layer, 0.0f, warmUp);
        TimedFrame(raw, 0.0f, warmUp);
    }
    float angle = 0.0f;
    bool layerFirst = true;
    for (auto _ : state) {
        if (layerFirst) {
            TimedFrame(layer, angle, layerTimes);
            TimedFrame(raw, angle, rawTimes);
        } else {
            TimedFrame(raw, angle, rawTimes);
            TimedFrame(layer, angle, layerTimes);
        }
        layerFirst = !layerFirst;
        angle += 0.01f;
    }
    Report(state, layerTimes, rawTimes);

    const Frame layerFrame = layer.DrawAndRead();
    GLenum error = GL_NO_ERROR;
    const Frame rawFrame = raw.DrawAndRead(error);
    state.counters["lit_pixels"] = LitPixels(rawFrame);
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "raw OpenGL side: GL error 0x%x\n", error);
        state.SkipWithError("the raw OpenGL side raised a GL error");
    } else if (layerFrame.size() != rawFrame.size() || LitPixels(layerFrame) == 0) {
        state.SkipWithError("the Direct3D 9 side's checked frame is empty or could not be read back");
    } else {
        const int differing = DifferingPixels(layerFrame, rawFrame);
        state.counters["pixels_differing"] = differing;
        if (differing > 0 || LitPixels(rawFrame) == 0) {
            std::fprintf(stderr, "%d of %d pixels differ; lit: %d raw, %d through the layer\n", differing,
                         kWidth * kHeight, LitPixels(rawFrame), LitPixels(layerFrame));
            state.SkipWithError("the two sides drew different pixels");
        }
    }
}

} // namespace

BENCHMARK(Direct3D9AgainstOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(6.0);

BENCHMARK_MAIN();
