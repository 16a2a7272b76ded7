// The generated test video, written once into a folder of the test process, and what its frames hold.
#pragma once

#include "tools/content/media/TestVideo.h"

#include <string>

// The path of a video of `spec`, written under `name` the first time it is asked for.
const std::string& TestVideoPath(const std::string& name, const TestVideoSpec& spec = TestVideoSpec{});

// The frame shown at `seconds` in a video of `spec`.
int FrameAt(const TestVideoSpec& spec, double seconds);

// Largest per-channel difference between two 0x..RRGGBB colours.
int ColourDistance(uint32_t a, uint32_t b);
