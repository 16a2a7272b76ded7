// Short videos of known content for tests and benchmarks: frame k (shown from k / fps seconds on) has its upper
// half in the colour FrameColour(k) and its lower half in LowerColour, with a 440 Hz tone as its sound.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct TestVideoSpec {
    int width = 66;
    int height = 50;
    int framesPerSecond = 10;
    int frames = 10;
    // A key frame every this many frames.
    int keyInterval = 4;
    bool sound = true;
    // Fine detail that moves from frame to frame over the whole picture in place of the flat colours, so that
    // the encoder and the decoder have real work (for benchmarks).
    bool detailed = false;
    // When set, paints frame k as width x height RGB triples in place of the known content.
    std::function<void(int frame, std::vector<uint8_t>& rgb)> painter;
};

// 0x00RRGGBB of the upper half of frame `frame`.
uint32_t FrameColour(int frame);
constexpr uint32_t LowerColour = 0x101040;

// Writes VP8 video with Vorbis sound in WebM; false with the reason in `error`.
bool WriteTestVideo(const std::string& path, const TestVideoSpec& spec, std::string* error);
