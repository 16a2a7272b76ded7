// One frame of 100,000 textured, lit triangles in 1,000 draw calls at 1024x768: through the Direct3D 9 layer,
// and through plain OpenGL calls of the same work, in the same run. Reports frames per second and the time per
// draw call of the submission (each draw's world transform and draw call), wall and the submitting thread's CPU. After
// the timed frames both sides draw one frame at the same angle and read it back: the run fails unless they drew the
// same pixels.
#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/GlFunctions.h"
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

// The frame the Direct3D 9 side drew at the checked angle, for the raw side to compare with.
Frame& LayerFrame() {
    static Frame frame;
    return frame;
}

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

void Report(benchmark::State& state, const SubmitTimes& submit) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["us_per_draw"] = submit.wall * 1e6 / double(state.iterations()) / kDraws;
    state.counters["cpu_us_per_draw"] = submit.cpu * 1e6 / double(state.iterations()) / kDraws;
}

// Warms up, then draws one frame per iteration, the picture turned a little each time, and reports the timed
// submissions.
template <class DrawFrame> void TimeFrames(benchmark::State& state, const DrawFrame& drawFrame) {
    SubmitTimes warmUp, submit;
    for (int i = 0; i < kWarmUpFrames; ++i)
        drawFrame(0.0f, warmUp);
    float angle = 0.0f;
    for (auto _ : state) {
        drawFrame(angle, submit);
        angle += 0.01f;
    }
    Report(state, submit);
}

void Direct3D9Frame(benchmark::State& state) {
    HWND window = MakeWindow();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    IDirect3DDevice9* device = nullptr;
    if (!d3d || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                         &device))) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DVertexBuffer9* buffer = nullptr;
    {
        std::vector<Vertex> geometry = MakeGeometry();
        device->CreateVertexBuffer(UINT(geometry.size() * sizeof(Vertex)), D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED,
                                   &buffer, nullptr);
        void* data = nullptr;
        buffer->Lock(0, 0, &data, 0);
        memcpy(data, geometry.data(), geometry.size() * sizeof(Vertex));
        buffer->Unlock();
    }
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(256, 256, 0, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    std::vector<uint32_t> texels = MakeTexels();
    for (int y = 0; y < 256; ++y)
        memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, &texels[y * 256], 256 * 4);
    texture->UnlockRect(0);

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0.3f, -0.2f, 1.0f};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DMATERIAL9 material{};
    material.Diffuse = material.Ambient = {1, 1, 1, 1};
    device->SetMaterial(&material);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device->SetFVF(kFvf);
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));

    auto drawFrame = [&](float angle, SubmitTimes& submit) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        {
            SubmitTimer timer(submit);
            SubmitThroughLayer(device, angle);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    TimeFrames(state, drawFrame);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    SubmitThroughLayer(device, kCheckedAngle);
    device->EndScene();
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    Frame& frame = LayerFrame();
    frame.clear();
    if (SUCCEEDED(device->GetRenderTarget(0, &target)) &&
        SUCCEEDED(
            device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr)) &&
        SUCCEEDED(device->GetRenderTargetData(target, copy)) && SUCCEEDED(copy->LockRect(&locked, nullptr, 0))) {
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
    state.counters["lit_pixels"] = LitPixels(frame);
    if (LitPixels(frame) == 0)
        state.SkipWithError("the checked frame is empty or could not be read back");

    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    texture->Release();
    buffer->Release();
    device->Release();
    d3d->Release();
    DestroyWindow(window);
}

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

void RawOpenGlFrame(benchmark::State& state) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("raw", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || !LoadFunctions()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    SDL_GL_SetSwapInterval(0);
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragmentShader));
    glLinkProgram(program);
    glUseProgram(program);
    GLint worldViewProj = glGetUniformLocation(program, "worldViewProj");
    GLint worldLocation = glGetUniformLocation(program, "world");
    // The way towards the Direct3D 9 side's directional light (the opposite of its direction), unit length.
    const float length = std::sqrt(0.3f * 0.3f + 0.2f * 0.2f + 1.0f);
    glUniform4f(glGetUniformLocation(program, "toLight"), -0.3f / length, 0.2f / length, -1.0f / length, 0.0f);
    glUniform2f(glGetUniformLocation(program, "pixelOffset"), 1.0f / kWidth, 1.0f / kHeight);

    // Colour and depth in a framebuffer of their own, shown by a blit, as the layer does.
    GLuint targets[2];
    glGenTextures(2, targets);
    glBindTexture(GL_TEXTURE_2D, targets[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, targets[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, kWidth, kHeight, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8,
                 nullptr);
    GLuint framebuffer;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targets[0], 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, targets[1], 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    GLuint vertexArray, buffer, texture;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    {
        std::vector<Vertex> geometry = MakeGeometry();
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(geometry.size() * sizeof(Vertex)), geometry.data(), GL_STATIC_DRAW);
    }
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(24));
    for (GLuint i = 0; i < 3; ++i)
        glEnableVertexAttribArray(i);
    std::vector<uint32_t> texels = MakeTexels();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    auto drawFrame = [&](float angle, SubmitTimes& submit) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        {
            SubmitTimer timer(submit);
            SubmitThroughOpenGl(worldViewProj, worldLocation, angle);
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, kWidth, kHeight, 0, kHeight, kWidth, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(window);
    };
    TimeFrames(state, drawFrame);

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SubmitThroughOpenGl(worldViewProj, worldLocation, kCheckedAngle);
    Frame frame(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, frame.data());
    GLenum error = glGetError();
    const Frame& layer = LayerFrame();
    state.counters["lit_pixels"] = LitPixels(frame);
    if (error != GL_NO_ERROR) {
        std::fprintf(stderr, "raw OpenGL side: GL error 0x%x\n", error);
        state.SkipWithError("the raw OpenGL side raised a GL error");
    } else if (layer.size() != frame.size()) {
        state.SkipWithError("the Direct3D 9 side has no frame to compare with (run both benchmarks)");
    } else {
        int differing = DifferingPixels(layer, frame);
        state.counters["pixels_differing"] = differing;
        if (differing > 0 || LitPixels(frame) == 0) {
            std::fprintf(stderr, "%d of %d pixels differ; lit: %d raw, %d through the layer\n", differing,
                         kWidth * kHeight, LitPixels(frame), LitPixels(layer));
            state.SkipWithError("the two sides drew different pixels");
        }
    }
    glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

} // namespace

BENCHMARK(Direct3D9Frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(RawOpenGlFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
