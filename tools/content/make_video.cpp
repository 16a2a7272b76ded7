// Writes a short video of known content (see TestVideo.h): make_video <file.webm> [width height fps frames].
#include "tools/content/media/TestVideo.h"

#include <cstdio>
#include <cstdlib>

// Exits with 2 on a wrong argument count or out-of-range values, 1 when the writer fails, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: make_video <file.webm> [width height fps frames]\n");
        return 2;
    }
    TestVideoSpec spec;
    // With only a file name, the spec keeps the defaults TestVideoSpec sets.
    if (argc == 6) {
        spec.width = std::atoi(argv[2]);
        spec.height = std::atoi(argv[3]);
        spec.framesPerSecond = std::atoi(argv[4]);
        spec.frames = std::atoi(argv[5]);
        // Non-numeric text gives 0 from atoi, which these lower bounds reject.
        if (spec.width < 2 || spec.height < 2 || spec.width > 4096 || spec.height > 4096 || spec.framesPerSecond < 1 ||
            spec.framesPerSecond > 120 || spec.frames < 1) {
            std::fprintf(stderr, "make_video: size, rate or frame count out of range\n");
            return 2;
        }
    }
    std::string error;
    // The writer fills error with the reason it failed.
    if (!WriteTestVideo(argv[1], spec, &error)) {
        std::fprintf(stderr, "make_video: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
