#include "Components/Glimra/Framework/FrameworkTimer.h"

#include "Platform/Win/Time.h"

namespace {

int64_t Counter() {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

} // namespace

FrameworkTimer::FrameworkTimer() {
    LARGE_INTEGER frequency{};
    usesPerformanceCounter_ = QueryPerformanceFrequency(&frequency) != FALSE && frequency.QuadPart > 0;
    frequency_ = frequency.QuadPart;
}

int64_t FrameworkTimer::Now() const {
    return stopTime_ != 0 ? stopTime_ : Counter();
}

void FrameworkTimer::Reset() {
    if (!usesPerformanceCounter_)
        return;
    const int64_t now = Now();
    baseTime_ = now;
    lastElapsedTime_ = now;
    stopTime_ = 0;
    stopped_ = false;
}

void FrameworkTimer::Start() {
    if (!usesPerformanceCounter_)
        return;
    const int64_t now = Counter();
    if (stopped_)
        baseTime_ += now - stopTime_;
    stopTime_ = 0;
    lastElapsedTime_ = now;
    stopped_ = false;
}

void FrameworkTimer::Stop() {
    if (!usesPerformanceCounter_ || stopped_)
        return;
    const int64_t now = Now();
    stopTime_ = now;
    lastElapsedTime_ = now;
    stopped_ = true;
}

double FrameworkTimer::GetAbsoluteTime() const {
    if (!usesPerformanceCounter_)
        return -1.0;
    return static_cast<double>(Now()) / static_cast<double>(frequency_);
}

double FrameworkTimer::GetTime() const {
    if (!usesPerformanceCounter_)
        return -1.0;
    return static_cast<double>(Now() - baseTime_) / static_cast<double>(frequency_);
}

double FrameworkTimer::GetElapsedTime() {
    if (!usesPerformanceCounter_)
        return -1.0;
    const int64_t now = Now();
    const double elapsed = static_cast<double>(now - lastElapsedTime_) / static_cast<double>(frequency_);
    lastElapsedTime_ = now;
    return elapsed;
}

FrameworkTimer& GetFrameworkTimer() {
    static FrameworkTimer timer;
    return timer;
}
