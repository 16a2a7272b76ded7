// Keeps presents with a presentation interval from coming faster than the display refreshes: the swap waits for the
// vertical blank only where the OpenGL context gives vertical sync, so every present with an interval is held until
// that many refresh periods have passed since the last one. A present without interval is never held.
#pragma once

#include <chrono>

namespace D3D9 {

class PresentPacer {
public:
    // The refresh rate when the display does not tell it.
    static constexpr int kDefaultRefreshHz = 60;

    // Called after each present: waits until `interval` periods of a display refreshing `refreshHz` times a second
    // (kDefaultRefreshHz when 0 or less) have passed since the last paced present; an interval of 0 returns at once
    // and does not count as a present.
    void AfterPresent(int interval, int refreshHz);

private:
    std::chrono::steady_clock::time_point last_{};
};

} // namespace D3D9
