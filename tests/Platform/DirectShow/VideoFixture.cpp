#include "tests/Platform/DirectShow/VideoFixture.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

const std::string& TestVideoPath(const std::string& name, const TestVideoSpec& spec) {
    // The process's own folder, removed when it ends: processes running side by side never share a video.
    static const ScratchFolder folder;
    static std::map<std::string, std::string> written;
    auto found = written.find(name);
    if (found != written.end())
        return found->second;
    const std::string path = folder.Path(name);
    std::string error;
    EXPECT_TRUE(WriteTestVideo(path, spec, &error)) << error;
    return written[name] = path;
}

int FrameAt(const TestVideoSpec& spec, double seconds) {
    return std::min(int(seconds * spec.framesPerSecond), spec.frames - 1);
}

int ColourDistance(uint32_t a, uint32_t b) {
    int distance = 0;
    for (int shift = 0; shift < 24; shift += 8)
        distance = std::max(distance, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return distance;
}
