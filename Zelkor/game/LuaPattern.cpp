// The matcher of Lua 5.1 patterns: recursive backtracking as the manual describes it, each attempt counted.
#include "Zelkor/game/LuaPattern.h"

namespace LuaPattern {

namespace {

constexpr char Escape = '%';
// Nested match attempts a pattern may need before it is too complex (as LuaJIT's library allows).
constexpr int MaxDepth = 200;
// Every size_t matcher method returns this on failure, on Fail and when Step runs out; Stopped()
// tells a plain failure from the other two.
constexpr size_t NoMatch = std::string_view::npos;

bool IsLower(unsigned char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool IsAlpha(unsigned char c) {
    return IsLower(c) || IsUpper(c);
}
bool IsAlnum(unsigned char c) {
    return IsAlpha(c) || IsDigit(c);
}

// Whether `c` is in the class %`letter` (the "C" locale's classes); other characters stand for themselves.
bool MatchClass(unsigned char c, unsigned char letter) {
    bool result;
    // An upper-case class letter is looked up as its lower-case form and the result inverted at
    // the end: %D on '5' gives true for 'd', then false.
    switch (IsUpper(letter) ? letter - 'A' + 'a' : letter) {
    case 'a':
        result = IsAlpha(c);
        break;
    case 'c':
        result = c < 32 || c == 127;
        break;
    case 'd':
        result = IsDigit(c);
        break;
    case 'l':
        result = IsLower(c);
        break;
    case 'p':
        result = c > 32 && c < 127 && !IsAlnum(c);
        break;
    case 's':
        // '\t' to '\r' covers tab, newline, vertical tab, form feed and carriage return.
        result = c == ' ' || (c >= '\t' && c <= '\r');
        break;
    case 'u':
        result = IsUpper(c);
        break;
    case 'w':
        result = IsAlnum(c);
        break;
    case 'x':
        result = IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        // Returning here skips the inversion, so %Q matches only 'Q' and %. only '.'.
        return letter == c;
    }
    return IsUpper(letter) ? !result : result;
}

// Counts the nesting of match attempts for as long as one runs.
class DepthGuard {
public:
    // The caller's counter is incremented before the member binds to it, so a depth read right
    // after construction already includes this attempt. The destructor undoes it on every return
    // path, Fail's included.
    explicit DepthGuard(int& counter) : counter(++counter) {}
    ~DepthGuard() { --counter; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& counter;
};

} // namespace

Matcher::Matcher(std::string_view subject, std::string_view pattern)
    : subject(subject), pattern(pattern.substr(0, pattern.find('\0'))) {}

// Clears the count, the poll mark and outOfSteps, so the same matcher can run a new search with a
// fresh budget.
void Matcher::SetStepLimit(uint64_t limit) {
    stepLimit = limit;
    steps = 0;
    nextPoll = PollInterval;
    outOfSteps = false;
}

// Each start position begins with no open captures and zero depth, so nothing from a failed
// attempt leaks into the next. The loop also tries s equal to the subject's size, so an empty
// match at the end can be found: with subject "ab" and pattern "$", positions 0 and 1 fail and 2
// matches.
Outcome Matcher::Search(size_t from, bool anchored) {
    for (size_t s = from;; ++s) {
        level = 0;
        depth = 0;
        matchEnd = Match(s, 0);
        if (error)
            return Outcome::Malformed;
        if (outOfSteps)
            return Outcome::OutOfSteps;
        if (matchEnd != NoMatch) {
            matchStart = s;
            return Outcome::Matched;
        }
        if (anchored || s >= subject.size())
            return Outcome::NotMatched;
    }
}

// A back-reference counts its length at once, so the poll is due when the count reaches its next mark, not only
// on a multiple of the interval.
bool Matcher::Step() {
    // Two cases end the search. Past stepLimit it stops at once, without polling. Otherwise, with
    // a poll set, it polls once steps reaches nextPoll; false sets outOfSteps. Example: nextPoll
    // 4096 and a back-reference adding 5000 makes steps 5001, so the poll runs and nextPoll
    // becomes 9097.
    ++steps;
    if (steps <= stepLimit && (!poll || steps < nextPoll))
        return true;
    if (steps <= stepLimit) {
        nextPoll = steps + PollInterval;
        if (poll(pollContext))
            return true;
    }
    outOfSteps = true;
    return false;
}

size_t Matcher::Fail(const char* message) {
    error = message;
    return NoMatch;
}

size_t Matcher::Match(size_t s, size_t p) {
    DepthGuard guard(depth);
    if (depth > MaxDepth)
        return Fail("pattern too complex");
    for (;;) {
        if (!Step())
            return NoMatch;
        switch (At(p)) {
        case '(':
            // "()" is a position capture: it records s and takes no text.
            if (At(p + 1) == ')')
                return StartCapture(s, p + 2, Capture::Position);
            return StartCapture(s, p + 1, Capture::Unfinished);
        case ')':
            return EndCapture(s, p + 1);
        case '\0':
            return s;
        case '$':
            // '$' anchors only as the pattern's last character; anywhere else it falls through and
            // matches a literal '$'.
            if (p + 1 == pattern.size())
                return s == subject.size() ? s : NoMatch;
            break;
        case Escape:
            if (At(p + 1) == 'b') {
                s = MatchBalance(s, p + 2);
                if (s == NoMatch)
                    return NoMatch;
                // Skips '%', 'b' and the two delimiters. MatchBalance fails when either delimiter
                // is missing, so both exist here.
                p += 4;
                continue;
            }
            if (At(p + 1) == 'f') {
                p += 2;
                if (At(p) != '[')
                    return Fail("missing '[' after '%f' in pattern");
                size_t setEnd = ClassEnd(p);
                if (setEnd == NoMatch)
                    return NoMatch;
                // Before the subject, and past its end, the neighbouring character counts as 0.
                // For %f[%w] at s = 0 of "a", 0 is outside the set and 'a' inside, so the frontier
                // holds.
                unsigned char previous = s == 0 ? 0 : subject[s - 1];
                unsigned char current = s < subject.size() ? subject[s] : 0;
                if (MatchSet(previous, p, setEnd - 1) || !MatchSet(current, p, setEnd - 1))
                    return NoMatch;
                p = setEnd;
                continue;
            }
            if (IsDigit(At(p + 1))) {
                s = MatchBackReference(s, At(p + 1));
                if (s == NoMatch)
                    return NoMatch;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // A single-character class, maybe followed by a quantifier.
        size_t classEnd = ClassEnd(p);
        if (classEnd == NoMatch)
            return NoMatch;
        // SingleMatch is false past the subject's end, so a quantifier can still match there with
        // zero characters.
        bool matched = SingleMatch(s, p, classEnd);
        switch (At(classEnd)) {
        case '?':
            if (matched) {
                // '?' first tries with the character consumed. Stopped() keeps an error or an
                // exhausted budget from being retried as the shorter alternative.
                size_t result = Match(s + 1, classEnd + 1);
                if (result != NoMatch || Stopped())
                    return result;
            }
            p = classEnd + 1;
            continue;
        case '*':
            return MaxExpand(s, p, classEnd);
        case '+':
            // '+' needs one match, then expands greedily from the next character.
            return matched ? MaxExpand(s + 1, p, classEnd) : NoMatch;
        case '-':
            return MinExpand(s, p, classEnd);
        default:
            if (!matched)
                return NoMatch;
            ++s;
            p = classEnd;
        }
    }
}

// The longest run of the class first, then shorter ones.
size_t Matcher::MaxExpand(size_t s, size_t p, size_t classEnd) {
    // "a*a" on "aaa": count reaches 3; Match(3) fails for lack of an 'a'; count 2 gives Match(2),
    // which matches through 3.
    size_t count = 0;
    while (SingleMatch(s + count, p, classEnd)) {
        if (!Step())
            return NoMatch;
        ++count;
    }
    for (;;) {
        size_t result = Match(s + count, classEnd + 1);
        if (result != NoMatch || Stopped() || count == 0)
            return result;
        --count;
    }
}

// The shortest run of the class first, then longer ones.
size_t Matcher::MinExpand(size_t s, size_t p, size_t classEnd) {
    for (;;) {
        // Each extra character is taken only after the rest of the pattern failed with the shorter
        // run.
        size_t result = Match(s, classEnd + 1);
        if (result != NoMatch || Stopped() || !SingleMatch(s, p, classEnd))
            return result;
        ++s;
    }
}

size_t Matcher::StartCapture(size_t s, size_t p, Capture::Kind kind) {
    // On failure level drops back, so the slot is reused by the next alternative tried.
    if (level >= MaxCaptures)
        return Fail("too many captures");
    captures[level] = {s, 0, kind};
    ++level;
    size_t result = Match(s, p);
    if (result == NoMatch)
        --level;
    return result;
}

size_t Matcher::EndCapture(size_t s, size_t p) {
    int open = level - 1;
    // Closes the innermost capture still open. Position captures are skipped, since they never
    // wait for ')'.
    while (open >= 0 && captures[open].kind != Capture::Unfinished)
        --open;
    if (open < 0)
        return Fail("invalid pattern capture");
    captures[open].length = s - captures[open].start;
    captures[open].kind = Capture::Text;
    size_t result = Match(s, p);
    // Reopening the capture on failure lets the caller backtrack and close it at another position.
    if (result == NoMatch)
        captures[open].kind = Capture::Unfinished;
    return result;
}

// %bxy at `p` (the x): a run from x to its balancing y.
size_t Matcher::MatchBalance(size_t s, size_t p) {
    if (p + 1 >= pattern.size())
        return Fail("unbalanced pattern");
    if (s >= subject.size() || subject[s] != pattern[p])
        return NoMatch;
    const char open = pattern[p];
    const char close = pattern[p + 1];
    size_t nesting = 1;
    // The scan starts after the opening character. The close test comes first, so with equal
    // delimiters, as in %b'', the run ends at the next quote.
    while (++s < subject.size()) {
        if (!Step())
            return NoMatch;
        if (subject[s] == close) {
            if (--nesting == 0)
                return s + 1;
        } else if (subject[s] == open) {
            ++nesting;
        }
    }
    return NoMatch;
}

// %1 to %9: the text of a closed capture again. A position capture matches nothing.
size_t Matcher::MatchBackReference(size_t s, char digit) {
    // %0 gives index -1 and is rejected along with indexes of captures not yet started.
    int index = digit - '1';
    if (index < 0 || index >= level || captures[index].kind == Capture::Unfinished)
        return Fail("invalid capture index");
    const Capture& capture = captures[index];
    // Checking the remaining length first keeps the comparison within the subject.
    if (capture.kind == Capture::Position || subject.size() - s < capture.length)
        return NoMatch;
    // The whole comparison is charged at once, which is why Step polls on passing its mark rather
    // than on an exact multiple.
    steps += capture.length;
    if (!Step())
        return NoMatch;
    return subject.compare(s, capture.length, subject.substr(capture.start, capture.length)) == 0 ? s + capture.length
                                                                                                  : NoMatch;
}

// Where the single-character class at `p` ends: after an escape, after a set's ']', or after one character.
size_t Matcher::ClassEnd(size_t p) {
    const char first = At(p++);
    if (first == Escape) {
        if (p >= pattern.size())
            return Fail("malformed pattern (ends with '%')");
        return p + 1;
    }
    if (first == '[') {
        if (At(p) == '^')
            ++p;
        // The set's first character is never its end, so "[]]" holds a ']'.
        do {
            if (p >= pattern.size())
                return Fail("malformed pattern (missing ']')");
            // An escape skips the next character, so "[%]]" holds a ']' rather than ending at the
            // first one.
            if (pattern[p++] == Escape && p < pattern.size())
                ++p;
        } while (At(p) != ']');
        // The result is the index after ']', so callers pass classEnd - 1 as the set's end.
        return p + 1;
    }
    return p;
}

bool Matcher::SingleMatch(size_t s, size_t p, size_t classEnd) const {
    if (s >= subject.size())
        return false;
    const auto c = static_cast<unsigned char>(subject[s]);
    switch (At(p)) {
    case '.':
        return true;
    case Escape:
        return MatchClass(c, At(p + 1));
    case '[':
        return MatchSet(c, p, classEnd - 1);
    default:
        return static_cast<unsigned char>(At(p)) == c;
    }
}

// The set from its '[' at `p` to its ']' at `setEnd`: characters, ranges and classes, complemented after '^'.
bool Matcher::MatchSet(unsigned char c, size_t p, size_t setEnd) const {
    bool inside = true;
    if (At(p + 1) == '^') {
        inside = false;
        ++p;
    }
    // p starts at '[' or '^', so each pre-increment reaches the next member.
    while (++p < setEnd) {
        if (At(p) == Escape) {
            ++p;
            if (MatchClass(c, At(p)))
                return inside;
        } else if (At(p + 1) == '-' && p + 2 < setEnd) {
            p += 2;
            if (static_cast<unsigned char>(At(p - 2)) <= c && c <= static_cast<unsigned char>(At(p)))
                return inside;
        } else if (static_cast<unsigned char>(At(p)) == c) {
            return inside;
        }
    }
    // No member matched, so only a complemented set accepts c.
    return !inside;
}

} // namespace LuaPattern
