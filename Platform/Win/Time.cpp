#include "Platform/Win/Time.h"

#include "Platform/Win/ThreadTime.h"
#include "Platform/Win/WideString.h"

#include <time.h>

#include <string>

namespace {

timespec Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t;
}

void ToSystemTime(const timespec& now, bool local, SYSTEMTIME* time) {
    struct tm parts {};
    if (local)
        localtime_r(&now.tv_sec, &parts);
    else
        gmtime_r(&now.tv_sec, &parts);
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    time->wSecond = static_cast<WORD>(parts.tm_sec);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
}

} // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    const timespec now = Now(CLOCK_MONOTONIC);
    count->QuadPart = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = 1'000'000'000LL;
    return TRUE;
}

DWORD timeGetTime() {
    const timespec now = Now(CLOCK_MONOTONIC);
    return static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                              static_cast<uint64_t>(now.tv_nsec) / 1'000'000u);
}

void GetLocalTime(SYSTEMTIME* time) {
    ToSystemTime(Now(CLOCK_REALTIME), true, time);
}

void GetSystemTime(SYSTEMTIME* time) {
    ToSystemTime(Now(CLOCK_REALTIME), false, time);
}

size_t wcsftime(char16_t* buffer, size_t size, const char16_t* format, const struct tm* time) {
    if (!buffer || size == 0)
        return 0;
    buffer[0] = 0;
    if (!format || !time)
        return 0;
    // An empty result is also what strftime gives when the text does not fit, so one leading character tells
    // the two apart.
    std::string narrowFormat(1, '#');
    narrowFormat += Win::Utf16ToUtf8(format);
    std::string narrow(64 + narrowFormat.size() * 4, '\0');
    const size_t n = strftime(narrow.data(), narrow.size(), narrowFormat.c_str(), time);
    if (n == 0)
        return 0;
    const std::u16string wide = Win::Utf8ToUtf16(std::string_view(narrow).substr(1, n - 1));
    if (wide.size() >= size)
        return 0;
    wide.copy(buffer, wide.size());
    buffer[wide.size()] = 0;
    return wide.size();
}

namespace Win {

struct tm LocalTimeNow() {
    const time_t now = time(nullptr);
    struct tm parts {};
    localtime_r(&now, &parts);
    return parts;
}

} // namespace Win

uint64_t Win::ThreadCpuNanoseconds() {
    const timespec t = Now(CLOCK_THREAD_CPUTIME_ID);
    return uint64_t(t.tv_sec) * 1'000'000'000u + uint64_t(t.tv_nsec);
}
