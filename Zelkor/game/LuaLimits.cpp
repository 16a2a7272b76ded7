// The limits of a script run: an instruction budget counted by a hook (the JIT is off, since hooks don't fire in
// compiled code), a time budget checked by the same hook, by the library functions that work for the script and
// by every large allocation, and a memory cap enforced by the state's allocator while a script runs. Outside a
// run the cap is not enforced, so that the host's own unprotected pushes never fail.
//
// The time is the script thread's processor time: a script can't wait for anything, and a busy machine (or a
// sanitizer build) must not stop a script that would end in time on its own.
#include "Zelkor/game/LuaCompatState.h"

#include "Platform/Win/ThreadTime.h"

#include <luajit.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

namespace LuaCompat {
namespace Detail {
namespace {

// The script thread's processor time as a clock.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() { return time_point(duration(Win::ThreadCpuNanoseconds())); }
};

// Instructions between two calls of the counting hook.
constexpr int HookInterval = 100;
// Allocations from this size on look at the clock: copying large strings is where a few instructions take long.
constexpr size_t LargeAllocation = 64 * 1024;

struct Budget {
    Limits limits = DefaultLimits;
    size_t used = 0;
    int running = 0;       // protected calls in progress
    uint64_t executed = 0; // instructions of the outermost run, in steps of the hook interval
    bool exhausted = false;
    bool timedOut = false;         // the last outermost run went past its time
    Clock::time_point started;     // of the outermost run
    Clock::duration stoppedTime{}; // the time of every run stopped by its budget, added up
    const char* chunk = nullptr;   // the outermost run's script name, when known
};

bool Counting(const Budget* budget) {
    return budget && budget->running > 0 && budget->limits.instructions > 0;
}

bool PastTime(Budget& budget) {
    if (budget.running == 0 || budget.limits.milliseconds == 0)
        return false;
    if (!budget.timedOut && Clock::now() - budget.started > std::chrono::milliseconds(budget.limits.milliseconds))
        budget.timedOut = true;
    return budget.timedOut;
}

bool PastTotalTime(const Budget& budget) {
    return budget.limits.totalMilliseconds > 0 &&
           budget.stoppedTime >= std::chrono::milliseconds(budget.limits.totalMilliseconds);
}

void* Allocate(void* context, void* block, size_t oldSize, size_t newSize) {
    auto* budget = static_cast<Budget*>(context);
    if (newSize == 0) {
        std::free(block);
        budget->used -= oldSize;
        return nullptr;
    }
    if (budget->running > 0 && budget->limits.bytes && newSize > oldSize &&
        budget->used - oldSize + newSize > budget->limits.bytes)
        return nullptr;
    if (newSize >= LargeAllocation && newSize > oldSize && PastTime(*budget))
        return nullptr;
    void* resized = std::realloc(block, newSize);
    if (resized)
        budget->used = budget->used - oldSize + newSize;
    return resized;
}

Budget* BudgetOf(lua_State* L) {
    void* context = nullptr;
    return lua_getallocf(L, &context) == Allocate ? static_cast<Budget*>(context) : nullptr;
}

void CountInstructions(lua_State* L, lua_Debug*);

// The position of the nearest script function from `level` up, as luaL_where gives it; without one (a library
// function tail-called by the script), the run's script name.
void PushWhere(lua_State* L, const Budget& budget, int level) {
    lua_Debug frame;
    for (; lua_getstack(L, level, &frame); ++level) {
        if (lua_getinfo(L, "Sl", &frame) && frame.currentline > 0) {
            lua_pushfstring(L, "%s:%d: ", frame.short_src, frame.currentline);
            return;
        }
    }
    std::string name = budget.chunk ? budget.chunk : "";
    if (!name.empty() && (name[0] == '@' || name[0] == '='))
        name.erase(0, 1);
    lua_pushstring(L, name.empty() ? "" : (name + ": ").c_str());
}

// Raises the error of a run past its budget, naming the script function at `level`.
void RaiseOutOfBudget(lua_State* L, Budget& budget, int level) {
    // From now on every instruction fails, so that a script's own pcall cannot swallow the error and go on.
    budget.exhausted = true;
    lua_sethook(L, CountInstructions, LUA_MASKCOUNT, 1);
    PushWhere(L, budget, level);
    if (PastTotalTime(budget))
        lua_pushfstring(L, "script stopped: the scripts ran past their budgets for %s ms in all",
                        std::to_string(budget.limits.totalMilliseconds).c_str());
    else if (budget.timedOut)
        lua_pushfstring(L, "script ran past its time budget of %s ms",
                        std::to_string(budget.limits.milliseconds).c_str());
    else
        lua_pushfstring(L, "script ran past its budget of %s instructions",
                        std::to_string(budget.limits.instructions).c_str());
    lua_concat(L, 2);
    lua_error(L);
}

void CountInstructions(lua_State* L, lua_Debug*) {
    Budget* budget = BudgetOf(L);
    if (!budget || budget->running == 0)
        return;
    if (budget->limits.instructions > 0)
        budget->executed += HookInterval;
    const bool pastInstructions = budget->limits.instructions > 0 && budget->executed > budget->limits.instructions;
    if (!pastInstructions && !budget->exhausted && !PastTime(*budget))
        return;
    // Level 0 is the running script itself: its file and line lead the message.
    RaiseOutOfBudget(L, *budget, 0);
}

} // namespace

ScriptRun::ScriptRun(lua_State* L, const char* chunk) : L(L) {
    Budget* budget = BudgetOf(L);
    if (budget && budget->running == 0) {
        budget->chunk = chunk;
        // Before the run counts: its memory cap must not refuse the host's own work.
        RestoreProtectedGlobals(L);
        budget->executed = 0;
        budget->exhausted = false;
        budget->timedOut = false;
        budget->started = Clock::now();
        // Past the total, the run fails at its first instruction.
        if (PastTotalTime(*budget)) {
            budget->exhausted = true;
            lua_sethook(L, CountInstructions, LUA_MASKCOUNT, 1);
        }
    }
    if (budget)
        ++budget->running;
    ++GetState(L).depth;
}

ScriptRun::~ScriptRun() {
    --GetState(L).depth;
    Budget* budget = BudgetOf(L);
    if (budget && --budget->running == 0 && (budget->exhausted || budget->timedOut)) {
        if (!PastTotalTime(*budget))
            budget->stoppedTime += Clock::now() - budget->started;
        // The time-out stays marked until the next run starts, so that the run's error message names it.
        budget->exhausted = false;
        lua_sethook(L, CountInstructions, LUA_MASKCOUNT, HookInterval);
    }
}

bool BudgetExhausted(lua_State* L) {
    const Budget* budget = BudgetOf(L);
    return budget && budget->exhausted;
}

uint64_t StepsLeft(lua_State* L) {
    const Budget* budget = BudgetOf(L);
    if (!Counting(budget))
        return UINT64_MAX;
    if (budget->exhausted || budget->executed >= budget->limits.instructions)
        return 0;
    return budget->limits.instructions - budget->executed;
}

void SpendSteps(lua_State* L, uint64_t steps) {
    Budget* budget = BudgetOf(L);
    if (!budget || budget->running == 0)
        return;
    if (budget->limits.instructions > 0)
        budget->executed += steps;
    // Level 1 is the script that called the library function.
    if ((budget->limits.instructions > 0 && budget->executed > budget->limits.instructions) || budget->exhausted ||
        PastTime(*budget))
        RaiseOutOfBudget(L, *budget, 1);
}

bool WithinTime(lua_State* L) {
    Budget* budget = BudgetOf(L);
    return !budget || !PastTime(*budget);
}

std::string MemoryErrorMessage(lua_State* L, const char* chunk) {
    std::string message = chunk ? chunk : "(script)";
    if (!message.empty() && (message[0] == '@' || message[0] == '='))
        message.erase(0, 1);
    const Budget* budget = BudgetOf(L);
    if (budget && budget->timedOut)
        return message + ": script ran past its time budget of " + std::to_string(budget->limits.milliseconds) + " ms";
    message += ": not enough memory";
    if (budget && budget->limits.bytes)
        message += " (the scripts may use " + std::to_string(budget->limits.bytes) + " bytes)";
    return message;
}

} // namespace Detail

lua_State* Open() {
    auto* budget = new (std::nothrow) Detail::Budget;
    if (!budget)
        return nullptr;
    lua_State* L = lua_newstate(Detail::Allocate, budget);
    if (!L) {
        delete budget;
        return nullptr;
    }
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    lua_sethook(L, Detail::CountInstructions, LUA_MASKCOUNT, Detail::HookInterval);
    return L;
}

void Close(lua_State* L) {
    Detail::Budget* budget = Detail::BudgetOf(L);
    lua_close(L);
    delete budget;
}

void SetLimits(lua_State* L, const Limits& limits) {
    if (Detail::Budget* budget = Detail::BudgetOf(L))
        budget->limits = limits;
}

Limits GetLimits(lua_State* L) {
    const Detail::Budget* budget = Detail::BudgetOf(L);
    return budget ? budget->limits : DefaultLimits;
}

} // namespace LuaCompat
