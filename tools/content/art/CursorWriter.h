// Writes cursor files: .cur images (32-bit colour with alpha, an empty AND mask) and animated .ani files of
// several such frames shown in turn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CursorFrame {
    int Width = 32;
    int Height = 32;
    int HotX = 0;
    int HotY = 0;
    // 0xAARRGGBB, rows from the top.
    std::vector<uint32_t> Pixels;
};

std::string WriteCursor(const CursorFrame& frame);
// A RIFF "ACON" file: its header, each frame as a cursor file in "LIST fram", each shown for `jiffies` 1/60 s.
std::string WriteAnimatedCursor(const std::vector<CursorFrame>& frames, uint32_t jiffies);
