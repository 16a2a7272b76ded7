#include "Platform/Direct3D9/OpenGL/PresentPacer.h"

#include <thread>

namespace D3D9 {

void PresentPacer::AfterPresent(int interval, int refreshHz) {
    if (interval <= 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    const int hz = refreshHz > 0 ? refreshHz : kDefaultRefreshHz;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(double(interval) / hz));
    const auto due = last_ + period;
    if (now < due) {
        std::this_thread::sleep_until(due);
        // The next period counts from the due time, so that a late wake-up does not slow the rate below the refresh.
        last_ = due;
        return;
    }
    last_ = now;
}

} // namespace D3D9
