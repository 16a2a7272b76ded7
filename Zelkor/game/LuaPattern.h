// Lua 5.1 patterns, matched with a count of steps so that a pattern that backtracks stays within a script's
// budget. Classes (%a %c %d %l %p %s %u %w %x %z and their complements), sets, anchors, the quantifiers
// * + - ?, captures (position captures included), back-references, %b and %f behave as in Lua 5.1; the pattern
// ends at its first zero byte, as there. A '^' at the pattern's start is the caller's to handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace LuaPattern {

constexpr int MaxCaptures = 32;

struct Capture {
    enum Kind : int { Unfinished, Text, Position };
    size_t start;
    size_t length;
    Kind kind;
};

enum class Outcome { Matched, NotMatched, Malformed, OutOfSteps };

class Matcher {
public:
    Matcher(std::string_view subject, std::string_view pattern);

    // From now on a search may take `limit` steps (one per match attempt and per character scanned); the count
    // starts again at zero.
    void SetStepLimit(uint64_t limit);
    uint64_t Steps() const { return steps; }
    // While a search runs, `keepGoing(context)` is asked every PollInterval steps; false ends it as out of steps.
    static constexpr uint64_t PollInterval = 4096;
    void SetPoll(bool (*keepGoing)(void*), void* context) {
        poll = keepGoing;
        pollContext = context;
    }

    // Tries the pattern at each position from `from` to the subject's end, or at `from` only when anchored. On
    // Matched, Start(), End() and the captures describe the match; on Malformed, Error() says why.
    [[nodiscard]] Outcome Search(size_t from, bool anchored);
    size_t Start() const { return matchStart; }
    size_t End() const { return matchEnd; }
    int CaptureCount() const { return level; }
    const Capture& CaptureAt(int index) const { return captures[index]; }
    const char* Error() const { return error; }

private:
    size_t Match(size_t s, size_t p);
    size_t MaxExpand(size_t s, size_t p, size_t classEnd);
    size_t MinExpand(size_t s, size_t p, size_t classEnd);
    size_t StartCapture(size_t s, size_t p, Capture::Kind kind);
    size_t EndCapture(size_t s, size_t p);
    size_t MatchBalance(size_t s, size_t p);
    size_t MatchBackReference(size_t s, char digit);
    size_t ClassEnd(size_t p);
    bool SingleMatch(size_t s, size_t p, size_t classEnd) const;
    bool MatchSet(unsigned char c, size_t p, size_t setEnd) const;
    char At(size_t p) const { return p < pattern.size() ? pattern[p] : '\0'; }
    bool Step();
    size_t Fail(const char* message);
    bool Stopped() const { return error || outOfSteps; }

    std::string_view subject;
    std::string_view pattern;
    Capture captures[MaxCaptures] = {};
    int level = 0;
    int depth = 0;
    uint64_t steps = 0;
    uint64_t stepLimit = UINT64_MAX;
    uint64_t nextPoll = PollInterval;
    bool outOfSteps = false;
    bool (*poll)(void*) = nullptr;
    void* pollContext = nullptr;
    const char* error = nullptr;
    size_t matchStart = 0;
    size_t matchEnd = 0;
};

// A search for `needle` as it stands (no pattern) in `subject` from `from`, in time linear in both (Knuth, Morris
// and Pratt), so that no needle makes it quadratic. Each byte of the needle prepared and each comparison with the
// subject is one step; past `stepLimit` steps, or when `keepGoing(context)` (asked every PollInterval steps) says
// no, it stops with `stopped` set. `borders` is the caller's room for NeedsBorders(needle) entries, so that a
// script's search keeps its working memory under the script's own cap.
struct PlainSearch {
    static constexpr size_t NotFound = std::string_view::npos;
    size_t at = NotFound;
    uint64_t steps = 0;
    bool stopped = false;
};
// The entries of room the search of `needle` in `subject` from `from` takes (0 when it needs none).
size_t NeedsBorders(std::string_view subject, std::string_view needle, size_t from);
[[nodiscard]] PlainSearch FindPlain(std::string_view subject, std::string_view needle, size_t from, uint64_t stepLimit,
                                    uint32_t* borders, bool (*keepGoing)(void*) = nullptr, void* context = nullptr);

} // namespace LuaPattern
