#include "Platform/Direct3D9/OpenGL/PresentPacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The time that `presents` paced presents take.
Clock::duration TimeOf(int presents, int interval, int refreshHz) {
    D3D9::PresentPacer pacer;
    const auto start = Clock::now();
    for (int i = 0; i < presents; ++i)
        pacer.AfterPresent(interval, refreshHz);
    return Clock::now() - start;
}

// Presents with an interval come no faster than the display refreshes (60 Hz when it does not say), one period per
// present after the first; the immediate interval is never held.
TEST(PresentPacer, HoldsPresentsToTheRefreshUnlessImmediate) {
    using std::chrono::milliseconds;
    const struct {
        int Presents, Interval, RefreshHz;
        milliseconds AtLeast;
    } cases[] = {
        {21, 1, 100, milliseconds(200)},
        {11, 2, 100, milliseconds(200)},
        {13, 1, 0, milliseconds(200)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(::testing::Message() << test.Interval << " at " << test.RefreshHz << " Hz");
        const auto took = TimeOf(test.Presents, test.Interval, test.RefreshHz);
        EXPECT_GE(took, test.AtLeast);
        EXPECT_LT(took, test.AtLeast * 3) << "a period too long";
    }
    EXPECT_LT(TimeOf(1000, 0, 60), milliseconds(150));
}

// A present that comes later than its period is not held, and the next period counts from it.
TEST(PresentPacer, ALatePresentIsNotHeld) {
    D3D9::PresentPacer pacer;
    // At 5 Hz a held present would wait 200 ms; the bounds leave room for a busy machine.
    pacer.AfterPresent(1, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto start = Clock::now();
    pacer.AfterPresent(1, 5);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    pacer.AfterPresent(1, 5);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(199));
}

} // namespace
