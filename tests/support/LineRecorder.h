// A render device that keeps the lines queued on it and does nothing else.
#pragma once

#include "Zelkor/core/maths/ZLine3.h"
#include "tests/support/StubRenderDevice.h"

#include <vector>

namespace TestSupport {

class LineRecorder : public StubRenderDevice {
public:
    struct Line {
        ZVector3 Start, End;
        bool ScreenSpace;
        uint32_t Colour;
    };

    LineRecorder() : StubRenderDevice(nullptr) {}
    int32_t DrawLine(ZLine3* line, bool screenSpace, uint32_t colour, bool) override {
        Lines.push_back({line->start, line->end, screenSpace, colour});
        return 0;
    }

    std::vector<Line> Lines;
};

} // namespace TestSupport
