/*
 * Builds a real device on a hidden SDL window for pixel tests and reads its render target back as
 * colours. SetUp brings up SDL video if needed, creates a window of width_ by height_, then the
 * IDirect3D9 and a HAL device on that window. TearDown releases them in reverse order. ReadTarget
 * copies the first render target into system memory and unpacks it row by row. ColorDistance and
 * LinkProgram are free helpers for comparing colours and building OpenGL programs on the current
 * context.
 */
#include "tests/Platform/Direct3D9/PixelFixture.h"

#include "Platform/Direct3D9/OpenGL/GlFunctions.h"
#include "tests/support/GlLeakCheck.h"
#include "tests/support/TestDevice.h"

#include <cstdlib>

void PixelTest::SetUp() {
    // Video stays up for the whole run: the OpenGL driver then stays loaded and its own allocations can be
    // told apart from ours.
    TestSupport::NoteGlDrawing();
    // Video is initialised only when it is not already up, and it is never quit here, so later
    // tests find it running.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    // The size comes from width_ and height_, which a derived fixture may change before calling
    // SetUp.
    window_ = TestSupport::CreateHiddenWindow(int(width_), int(height_));
    ASSERT_NE(window_, nullptr);
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS parameters = TestSupport::WindowedParameters(width_, height_, window_);
    ASSERT_EQ(
        d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_),
        D3D_OK);
}

void PixelTest::TearDown() {
    // Each handle is checked because an ASSERT in SetUp can stop after creating only some of them.
    // The device must fall to zero references, so a test that leaks one fails here.
    if (device_) {
        EXPECT_EQ(device_->Release(), 0u);
    }
    if (d3d_)
        d3d_->Release();
    if (window_)
        DestroyWindow(window_);
}

std::vector<D3DCOLOR> PixelTest::ReadTarget() {
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(device_->GetRenderTarget(0, &target), D3D_OK);
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    // The fixture's size is replaced with the target's real size, so Pixel indexes rows with the
    // right width.
    width_ = desc.Width;
    height_ = desc.Height;
    IDirect3DSurface9* copy = nullptr;
    // The system-memory copy matches the target's size and format, as GetRenderTargetData
    // requires, so the pixels can be locked and read.
    EXPECT_EQ(
        device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
        D3D_OK);
    EXPECT_EQ(device_->GetRenderTargetData(target, copy), D3D_OK);
    std::vector<D3DCOLOR> pixels(desc.Width * desc.Height);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x)
            pixels[y * desc.Width + x] =
                reinterpret_cast<const D3DCOLOR*>(static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch)[x] |
                (desc.Format == D3DFMT_X8R8G8B8 ? 0xFF000000u : 0u);
    copy->UnlockRect();
    copy->Release();
    target->Release();
    return pixels;
}

void PixelTest::PlainStates() {
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
}

// Takes the largest absolute difference over the four bytes. For example, 0xFF102030 against
// 0xFF122A30 gives channel differences 0, 2, 10 and 0, so the result is 10.
int ColorDistance(D3DCOLOR a, D3DCOLOR b) {
    int distance = 0;
    for (int shift = 0; shift < 32; shift += 8)
        distance = std::max(distance, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return distance;
}

uint32_t LinkProgram(const std::string& vertex, const std::string& fragment, std::string* log) {
    using namespace Gl;
    GLuint program = glCreateProgram();
    for (auto [kind, source] :
         {std::pair{GLenum(GL_VERTEX_SHADER), vertex}, std::pair{GLenum(GL_FRAGMENT_SHADER), fragment}}) {
        // Compile errors are not checked separately; a shader that fails to compile shows up as a
        // failed link and in its log.
        GLuint shader = glCreateShader(kind);
        const char* text = source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        // Deleting right after attaching only flags the shader, since GL keeps it while it is
        // attached; it is freed along with the program.
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        return program;
    if (log) {
        char text[2048] = {};
        // The log is cut to 2047 characters plus the terminator that the zeroed buffer guarantees.
        glGetProgramInfoLog(program, sizeof(text), nullptr, text);
        *log = text;
    }
    // On failure the program is deleted and 0 is returned, so the caller never owns a broken
    // program.
    glDeleteProgram(program);
    return 0;
}
