// The framework's frame timer over the performance counter: time since the last reset without the stopped spans,
// time since the last elapsed-time query, and absolute time. Without a performance counter it does nothing and
// every time query returns -1.0.
#pragma once

#include <cstdint>

class FrameworkTimer {
public:
    FrameworkTimer();

    void Reset();
    void Start();
    void Stop();
    double GetAbsoluteTime() const;
    double GetTime() const;
    // Seconds since the last call (or since a reset or start); restarts that measurement.
    double GetElapsedTime();
    bool IsStopped() const { return stopped_; }

private:
    // The stop time while stopped, else the counter now.
    int64_t Now() const;

    bool usesPerformanceCounter_ = false;
    bool stopped_ = true;
    int64_t frequency_ = 0;
    int64_t stopTime_ = 0;
    int64_t lastElapsedTime_ = 0;
    int64_t baseTime_ = 0;
};

// The timer, created on first use.
FrameworkTimer& GetFrameworkTimer();
