// A device on a hidden OpenGL window (SDL's offscreen driver in tests) and helpers to read its pixels.
#pragma once

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "Platform/Direct3D9/Resources/Formats.h"
#include "Platform/Win/User/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class PixelTest : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 64;
    static constexpr UINT kHeight = 48;

    void SetUp() override;
    void TearDown() override;

    // Reads the current first render target as 0xAARRGGBB pixels.
    std::vector<D3DCOLOR> ReadTarget();
    D3DCOLOR Pixel(const std::vector<D3DCOLOR>& pixels, UINT x, UINT y) const { return pixels[y * width_ + x]; }
    // Sets the states of plain vertex-colour drawing: no lighting, no culling, no depth.
    void PlainStates();

    // A fixture may set the size before SetUp; ReadTarget sets it from the render target.
    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    UINT width_ = kWidth;
    UINT height_ = kHeight;
};

// Compiles and links a vertex and a fragment shader on the current context: the program, or 0 with the link log in
// `log` when it does not link.
uint32_t LinkProgram(const std::string& vertex, const std::string& fragment, std::string* log = nullptr);

// Per-channel distance between two colours.
int ColorDistance(D3DCOLOR a, D3DCOLOR b);

#define EXPECT_COLOR_NEAR(actual, expected, tolerance)                                                                 \
    EXPECT_LE(ColorDistance(actual, expected), tolerance)                                                              \
        << std::hex << "actual 0x" << (actual) << " expected 0x" << (expected)
