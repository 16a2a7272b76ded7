// string.find, match, gmatch and gsub with Lua 5.1's arguments and results, over our own matcher: the library's
// runs in C where the instruction hook never fires, so a backtracking pattern would escape the run's budget.
// Each search takes at most the steps the run has left, and spends what it took.
#include "Zelkor/game/LuaCompatState.h"
#include "Zelkor/game/LuaPattern.h"

#include <algorithm>
#include <string_view>

namespace LuaCompat::Detail {

namespace {

using LuaPattern::Capture;
using LuaPattern::Matcher;
using LuaPattern::Outcome;

constexpr std::string_view Specials = "^$*+?.([%-";
constexpr size_t PlainBytesPerStep = 64;

// One search within the running script's budget; a malformed pattern or a search past the budget raises its
// script error.
bool Search(lua_State* L, Matcher& matcher, size_t from, bool anchored) {
    matcher.SetStepLimit(StepsLeft(L));
    matcher.SetPoll([](void* state) { return WithinTime(static_cast<lua_State*>(state)); }, L);
    Outcome outcome = matcher.Search(from, anchored);
    SpendSteps(L, matcher.Steps());
    if (outcome == Outcome::Malformed)
        luaL_error(L, "%s", matcher.Error());
    return outcome == Outcome::Matched;
}

// A plain search within the running script's budget, one step for every PlainBytesPerStep bytes it examined; a
// search past the budget is stopped while it runs and raises its script error. Its working memory is the script's
// own, under the script's memory cap.
size_t SearchPlain(lua_State* L, std::string_view subject, std::string_view needle, size_t from) {
    const uint64_t stepsLeft = StepsLeft(L);
    const uint64_t byteLimit = stepsLeft > UINT64_MAX / PlainBytesPerStep ? UINT64_MAX : stepsLeft * PlainBytesPerStep;
    const size_t borders = LuaPattern::NeedsBorders(subject, needle, from);
    // The library's user data hold less than 2 GiB.
    if (borders > (size_t{1} << 29))
        luaL_error(L, "plain search: the text searched for is too long");
    auto* room = borders ? static_cast<uint32_t*>(lua_newuserdata(L, borders * sizeof(uint32_t))) : nullptr;
    const LuaPattern::PlainSearch search = LuaPattern::FindPlain(
        subject, needle, from, byteLimit, room, [](void* state) { return WithinTime(static_cast<lua_State*>(state)); },
        L);
    if (room)
        lua_pop(L, 1);
    SpendSteps(L, search.steps / PlainBytesPerStep + (search.stopped ? 1 : 0));
    return search.at;
}

// The argument at `arg` as a start position into a subject of `length` (negative counts from the end), clamped
// to the subject.
size_t StartPosition(lua_State* L, int arg, size_t length) {
    lua_Integer position = luaL_optinteger(L, arg, 1);
    if (position < 0)
        position += static_cast<lua_Integer>(length) + 1;
    if (--position < 0)
        return 0;
    return static_cast<size_t>(position) > length ? length : static_cast<size_t>(position);
}

// Pushes capture `index` of the last match: its text or position; capture 0 of a pattern without captures is the
// whole match.
void PushCapture(lua_State* L, const Matcher& matcher, const char* subject, int index) {
    if (index >= matcher.CaptureCount()) {
        if (index != 0)
            luaL_error(L, "invalid capture index");
        lua_pushlstring(L, subject + matcher.Start(), matcher.End() - matcher.Start());
        return;
    }
    const Capture& capture = matcher.CaptureAt(index);
    if (capture.kind == Capture::Unfinished)
        luaL_error(L, "unfinished capture");
    if (capture.kind == Capture::Position)
        lua_pushinteger(L, static_cast<lua_Integer>(capture.start) + 1);
    else
        lua_pushlstring(L, subject + capture.start, capture.length);
}

// Pushes every capture of the last match, or the whole match when there are none and `wholeWithout`.
int PushCaptures(lua_State* L, const Matcher& matcher, const char* subject, bool wholeWithout) {
    int count = matcher.CaptureCount() == 0 && wholeWithout ? 1 : matcher.CaptureCount();
    luaL_checkstack(L, count, "too many captures");
    for (int index = 0; index < count; ++index)
        PushCapture(L, matcher, subject, index);
    return count;
}

int FindOrMatch(lua_State* L, bool find) {
    size_t length = 0;
    size_t patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const size_t start = StartPosition(L, 3, length);
    const std::string_view patternText(pattern, patternLength);
    if (find && (lua_toboolean(L, 4) || patternText.find_first_of(Specials) == std::string_view::npos)) {
        const size_t at = SearchPlain(L, {subject, length}, patternText, start);
        if (at == LuaPattern::PlainSearch::NotFound) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushinteger(L, static_cast<lua_Integer>(at) + 1);
        lua_pushinteger(L, static_cast<lua_Integer>(at + patternLength));
        return 2;
    }
    const bool anchored = !patternText.empty() && patternText[0] == '^';
    Matcher matcher({subject, length}, patternText.substr(anchored ? 1 : 0));
    if (!Search(L, matcher, start, anchored)) {
        lua_pushnil(L);
        return 1;
    }
    if (!find)
        return PushCaptures(L, matcher, subject, true);
    lua_pushinteger(L, static_cast<lua_Integer>(matcher.Start()) + 1);
    lua_pushinteger(L, static_cast<lua_Integer>(matcher.End()));
    return 2 + PushCaptures(L, matcher, subject, false);
}

int Find(lua_State* L) {
    return FindOrMatch(L, true);
}

int MatchFunction(lua_State* L) {
    return FindOrMatch(L, false);
}

// The iterator of gmatch; its upvalues are the subject, the pattern and where the next search starts.
int NextMatch(lua_State* L) {
    size_t length = 0;
    size_t patternLength = 0;
    const char* subject = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* pattern = lua_tolstring(L, lua_upvalueindex(2), &patternLength);
    const auto from = static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
    if (from > length)
        return 0;
    Matcher matcher({subject, length}, {pattern, patternLength});
    if (!Search(L, matcher, from, false))
        return 0;
    // An empty match moves on by one, so that the next search does not find it again.
    const size_t next = matcher.End() == matcher.Start() ? matcher.End() + 1 : matcher.End();
    lua_pushinteger(L, static_cast<lua_Integer>(next));
    lua_replace(L, lua_upvalueindex(3));
    return PushCaptures(L, matcher, subject, true);
}

int Gmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, NextMatch, 3);
    return 1;
}

// The replacement text at argument 3: %0 is the whole match, %1 to %9 its captures, % before anything else that
// character.
void AddReplacementText(lua_State* L, luaL_Buffer* buffer, const Matcher& matcher, const char* subject) {
    size_t length = 0;
    const char* text = lua_tolstring(L, 3, &length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '%') {
            luaL_addchar(buffer, text[i]);
            continue;
        }
        ++i;
        const char next = i < length ? text[i] : '\0';
        if (next < '0' || next > '9') {
            luaL_addchar(buffer, next);
        } else if (next == '0') {
            luaL_addlstring(buffer, subject + matcher.Start(), matcher.End() - matcher.Start());
        } else {
            PushCapture(L, matcher, subject, next - '1');
            luaL_addvalue(buffer);
        }
    }
}

// Adds the replacement of the last match: argument 3's text, its value for the first capture (a table) or its
// result for the captures (a function); false or nil keeps the match as it is.
void AddReplacement(lua_State* L, luaL_Buffer* buffer, const Matcher& matcher, const char* subject) {
    switch (lua_type(L, 3)) {
    case LUA_TFUNCTION: {
        lua_pushvalue(L, 3);
        const int count = PushCaptures(L, matcher, subject, true);
        lua_call(L, count, 1);
        break;
    }
    case LUA_TTABLE:
        PushCapture(L, matcher, subject, 0);
        lua_gettable(L, 3);
        break;
    default:
        AddReplacementText(L, buffer, matcher, subject);
        return;
    }
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, subject + matcher.Start(), matcher.End() - matcher.Start());
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(buffer);
}

// gsub(s, pattern, replacement [, n]) returns the text with up to n matches replaced and the number replaced.
int Gsub(lua_State* L) {
    size_t length = 0;
    size_t patternLength = 0;
    const char* subject = luaL_checklstring(L, 1, &length);
    const char* pattern = luaL_checklstring(L, 2, &patternLength);
    const int replacement = lua_type(L, 3);
    const lua_Integer maxCount = luaL_optinteger(L, 4, static_cast<lua_Integer>(length) + 1);
    luaL_argcheck(L,
                  replacement == LUA_TNUMBER || replacement == LUA_TSTRING || replacement == LUA_TFUNCTION ||
                      replacement == LUA_TTABLE,
                  3, "string/function/table expected");
    const bool anchored = patternLength > 0 && pattern[0] == '^';
    Matcher matcher({subject, length}, std::string_view(pattern, patternLength).substr(anchored ? 1 : 0));
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    size_t position = 0;
    lua_Integer count = 0;
    while (count < maxCount) {
        const bool found = Search(L, matcher, position, true);
        if (found) {
            ++count;
            AddReplacement(L, &buffer, matcher, subject);
        }
        if (found && matcher.End() > position)
            position = matcher.End();
        else if (position < length)
            luaL_addchar(&buffer, subject[position++]);
        else
            break;
        if (anchored)
            break;
    }
    luaL_addlstring(&buffer, subject + position, length - position);
    luaL_pushresult(&buffer);
    lua_pushinteger(L, count);
    return 2;
}

} // namespace

void OpenPatternFunctions(lua_State* L) {
    const struct {
        const char* name;
        lua_CFunction function;
    } functions[] = {{"find", Find}, {"match", MatchFunction}, {"gmatch", Gmatch}, {"gsub", Gsub}};
    for (const auto& entry : functions) {
        lua_pushstring(L, entry.name);
        lua_pushcfunction(L, entry.function);
        RawSet(L, -3);
    }
    lua_pop(L, 1);
}

} // namespace LuaCompat::Detail
