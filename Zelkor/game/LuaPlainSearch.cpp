// The plain search of string.find: Knuth, Morris and Pratt's, linear in the subject and the needle whatever they
// hold, counted in steps so that the script's budget can stop it while it runs.
#include "Zelkor/game/LuaPattern.h"

#include <cassert>
#include <cstdint>
#include <cstring>

namespace LuaPattern {

namespace {

class StepCounter {
public:
    StepCounter(PlainSearch& result, uint64_t limit, bool (*keepGoing)(void*), void* context)
        : result(result), limit(limit), keepGoing(keepGoing), context(context) {}

    bool Step() {
        if (++result.steps <= limit && (!keepGoing || result.steps % Matcher::PollInterval != 0 || keepGoing(context)))
            return true;
        result.stopped = true;
        return false;
    }

private:
    PlainSearch& result;
    uint64_t limit;
    bool (*keepGoing)(void*);
    void* context;
};

} // namespace

size_t NeedsBorders(std::string_view subject, std::string_view needle, size_t from) {
    if (from > subject.size() || needle.size() > subject.size() - from || needle.size() < 2)
        return 0;
    return needle.size();
}

PlainSearch FindPlain(std::string_view subject, std::string_view needle, size_t from, uint64_t stepLimit,
                      uint32_t* borders, bool (*keepGoing)(void*), void* context) {
    PlainSearch result;
    if (from > subject.size() || needle.size() > subject.size() - from)
        return result;
    if (needle.empty()) {
        result.at = from;
        return result;
    }
    StepCounter counter(result, stepLimit, keepGoing, context);
    if (needle.size() == 1) {
        // One byte: memchr, a step for every byte it passes.
        const size_t left = subject.size() - from;
        const void* found = std::memchr(subject.data() + from, needle[0], left);
        const size_t passed =
            found ? static_cast<size_t>(static_cast<const char*>(found) - subject.data()) - from : left;
        result.steps = passed;
        if (passed > stepLimit) {
            result.steps = stepLimit + 1;
            result.stopped = true;
            return result;
        }
        if (found)
            result.at = from + passed;
        return result;
    }
    // Lua's strings stay below 4 GiB, so the borders fit in 32 bits.
    assert(needle.size() <= UINT32_MAX && borders);
    // border[i]: the length of the longest proper border of the needle's first i + 1 bytes.
    uint32_t* border = borders;
    border[0] = 0;
    for (size_t i = 1, length = 0; i < needle.size();) {
        if (!counter.Step())
            return result;
        if (needle[i] == needle[length])
            border[i++] = static_cast<uint32_t>(++length);
        else if (length > 0)
            length = border[length - 1];
        else
            border[i++] = 0;
    }
    for (size_t s = from, matched = 0; s < subject.size();) {
        if (!counter.Step())
            return result;
        if (subject[s] == needle[matched]) {
            ++s;
            if (++matched == needle.size()) {
                result.at = s - matched;
                return result;
            }
        } else if (matched > 0) {
            matched = border[matched - 1];
        } else {
            ++s;
        }
    }
    return result;
}

} // namespace LuaPattern
