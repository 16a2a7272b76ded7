// The per-frame step and pausing.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Framework/FrameworkTimer.h"

#include "Platform/Win/WideFormat.h"

#include <algorithm>

namespace {

using F = FrameworkFields;

// Cap in UTF-16 code units on the formatted stats line; longer output is cut to this length before
// it is stored.
constexpr size_t kStatsUnits = 255;

} // namespace

// Counts frames until more than one second of absolute time has passed since the last update, then
// turns the count into a rate. Until then it stores only the incremented count.
void FrameworkUpdateFrameStats(double absoluteTime) {
    const DWORD frames = GetFrameworkState().Get(&F::framesSinceStats) + 1;
    const double last = GetFrameworkState().Get(&F::lastStatsUpdateTime);
    if (absoluteTime - last <= 1.0) {
        GetFrameworkState().Set(&F::framesSinceStats, frames);
        return;
    }
    const auto frameRate = static_cast<float>(frames / (absoluteTime - last));
    GetFrameworkState().Set(&F::frameRate, frameRate);
    GetFrameworkState().Set(&F::lastStatsUpdateTime, absoluteTime);
    GetFrameworkState().Set(&F::framesSinceStats, DWORD{0});
    // The stored staticFrameStats text is the format string, and the rate, widened to double, is
    // its only argument.
    const std::u16string format = GetFrameworkState().Get(&F::staticFrameStats);
    std::u16string line = Win::FormatWide(format.c_str(), static_cast<double>(frameRate));
    if (line.size() > kStatsUnits)
        line.resize(kStatsUnits);
    GetFrameworkState().Set(&F::frameStats, std::move(line));
}

// With constantFrameTime set, the timer's values are replaced: elapsed becomes timePerFrame and
// time advances from the stored time by that step. For example, a step of 0.02 from 1.00 gives
// 1.02, whatever the real clock says.
void FrameworkRenderStep() {
    IDirect3DDevice9* device = GetFrameworkState().Get(&F::device);
    if (!device)
        return;
    FrameworkTimer& timer = GetFrameworkTimer();
    double time = timer.GetTime();
    auto elapsed = static_cast<float>(timer.GetElapsedTime());
    if (GetFrameworkState().Get(&F::constantFrameTime)) {
        elapsed = GetFrameworkState().Get(&F::timePerFrame);
        time = GetFrameworkState().Get(&F::time) + elapsed;
    }
    GetFrameworkState().Set(&F::time, time);
    GetFrameworkState().Set(&F::elapsedTime, elapsed);
    // Stats use the timer's absolute time, not the possibly fixed frame time.
    FrameworkUpdateFrameStats(timer.GetAbsoluteTime());

    if (FrameworkFrameMoveCallback frameMove = GetFrameworkState().Get(&F::onFrameMove)) {
        frameMove(device, time, elapsed);
        // A callback may clear the device. The step then stops, so render and the frame counter
        // are skipped.
        if (!GetFrameworkState().Get(&F::device))
            return;
    }
    // Paused rendering skips only the render callback; frame move still runs and the frame number
    // still advances.
    if (!GetFrameworkState().Get(&F::renderingPaused))
        if (FrameworkFrameRenderCallback frameRender = GetFrameworkState().Get(&F::onFrameRender)) {
            frameRender(device, time, elapsed);
            if (!GetFrameworkState().Get(&F::device))
                return;
        }
    GetFrameworkState().Set(&F::frameNumber, GetFrameworkState().Get(&F::frameNumber) + 1);
}

// Pause counts nest and are floored at zero, so two pausing calls need two resuming calls. Each
// argument is applied on its own: passing false for one also counts as a resume of that one.
void FrameworkPause(bool pauseTime, bool pauseRendering) {
    const int32_t timeCount = std::max(GetFrameworkState().Get(&F::pauseTimeCount) + (pauseTime ? 1 : -1), 0);
    const int32_t renderingCount = std::max(GetFrameworkState().Get(&F::pauseRenderingCount) + (pauseRendering ? 1 : -1), 0);
    GetFrameworkState().Set(&F::pauseTimeCount, timeCount);
    GetFrameworkState().Set(&F::pauseRenderingCount, renderingCount);
    // The timer is stopped or started on every call, following the resulting time count.
    if (timeCount > 0)
        GetFrameworkTimer().Stop();
    else
        GetFrameworkTimer().Start();
    GetFrameworkState().Set(&F::timePaused, timeCount > 0);
    GetFrameworkState().Set(&F::renderingPaused, renderingCount > 0);
}
