// Fuzz target: a script's pattern (the input's first line) searched in a subject (the rest), within a step limit;
// every match and capture lies inside the subject. The line searched for as plain text is found where the
// library's own search finds it, within steps linear in the subject and the needle.
#include "Zelkor/game/LuaPattern.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    std::string_view pattern = input.substr(0, lineEnd);
    const std::string_view subject = lineEnd == std::string_view::npos ? std::string_view() : input.substr(lineEnd + 1);
    std::vector<uint32_t> borders(LuaPattern::NeedsBorders(subject, pattern, 0));
    const LuaPattern::PlainSearch plain = LuaPattern::FindPlain(subject, pattern, 0, UINT64_MAX, borders.data());
    if (plain.stopped || plain.at != subject.find(pattern) || plain.steps > 2 * (subject.size() + pattern.size()))
        std::abort();
    const bool anchored = !pattern.empty() && pattern[0] == '^';
    LuaPattern::Matcher matcher(subject, pattern.substr(anchored ? 1 : 0));
    matcher.SetStepLimit(100'000);
    if (matcher.Search(0, anchored) != LuaPattern::Outcome::Matched)
        return 0;
    if (matcher.Start() > matcher.End() || matcher.End() > subject.size())
        std::abort();
    for (int index = 0; index < matcher.CaptureCount(); ++index) {
        const LuaPattern::Capture& capture = matcher.CaptureAt(index);
        if (capture.start > subject.size() ||
            (capture.kind == LuaPattern::Capture::Text && capture.length > subject.size() - capture.start))
            std::abort();
    }
    return 0;
}
