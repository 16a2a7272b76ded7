#include "Zelkor/game/ZScript.h"

#include "Zelkor/game/LuaCompat.h"

#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZLog.h"

#include "Platform/Win/ThreadTime.h"
#include "Platform/Win/WideString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Gives the host's state shorter time budgets than the game's, so that the tests run quickly.
void SetTimeLimits(ZScript& host, uint32_t runMilliseconds, uint32_t totalMilliseconds) {
    LuaCompat::Limits limits = LuaCompat::GetLimits(host.GetState());
    limits.milliseconds = runMilliseconds;
    limits.totalMilliseconds = totalMilliseconds;
    LuaCompat::SetLimits(host.GetState(), limits);
}

std::u16string& LogFolder() {
    static std::u16string folder;
    return folder;
}

const char16_t* ScriptLogRoot() {
    return LogFolder().c_str();
}

class ScriptHostTest : public ::testing::Test {
protected:
    ScriptHostTest() {
        Files.RemovePaths();
        Files.AddPath(Win::Utf8ToUtf16(Folder.Path()).c_str(), ZFSP_ROOT);
        ZScript::FileSystem = &Files;
        LogFolder() = Win::Utf8ToUtf16(Folder.Path() + "/");
        ZLog::SetRootSource(ScriptLogRoot);
        Log = std::make_unique<ZLog>(u"errors.log", u"test");
        ZScript::ErrorLog = Log.get();
        LogSeen = Folder.Read("errors.log").size();
    }
    ~ScriptHostTest() override {
        ZScript::FileSystem = nullptr;
        ZScript::ErrorLog = nullptr;
        Log.reset();
        ZLog::SetRootSource(nullptr);
    }

    // The log's lines written since the last call.
    std::vector<std::string> NewLogLines() {
        std::string text = Folder.Read("errors.log");
        std::vector<std::string> lines;
        for (size_t start = LogSeen, end; start < text.size(); start = end + 1) {
            end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            lines.push_back(text.substr(start, end - start));
        }
        LogSeen = text.size();
        return lines;
    }

    // True when exactly one line was logged since the last check and it holds every part.
    bool TakeLogged(std::initializer_list<std::string> parts) {
        std::vector<std::string> lines = NewLogLines();
        bool found = lines.size() == 1;
        for (const std::string& part : parts)
            found = found && lines[0].find(part) != std::string::npos;
        return found;
    }
    bool NothingLogged() { return NewLogLines().empty(); }

    static std::string Text(ZScript& host, const char* expression) {
        int top = host.GetTop();
        host.DoString((std::string("return ") + expression).c_str());
        const char* text = host.GetObjectW(-1).GetString();
        std::string result = text ? text : "<nil>";
        host.SetTop(top);
        return result;
    }

    ScratchFolder Folder;
    ZFileSystem Files;
    std::unique_ptr<ZLog> Log;
    size_t LogSeen = 0;
};

TEST_F(ScriptHostTest, StartRunsTheInitScriptInASandbox) {
    Folder.Write("Data/Scripts/init.zls", "started = 'yes'\n"
                                          "functions = type(Z_AddPath) .. type(Z_DisableUnit)\n"
                                          "hidden = type(os) .. type(io) .. type(dofile) .. type(require)\n");
    ZScript host;
    EXPECT_EQ(ZScript::Script, &host);
    EXPECT_EQ(Text(host, "started"), "yes");
    EXPECT_EQ(Text(host, "functions"), "functionfunction");
    EXPECT_EQ(Text(host, "hidden"), "nilnilnilnil");
    EXPECT_EQ(Text(host, "string.upper('a') .. math.floor(1.5)"), "A1");
    EXPECT_TRUE(NothingLogged());

    // Without libraries the start script runs up to its first library call.
    ZScript bare(false);
    EXPECT_EQ(ZScript::Script, &bare);
    EXPECT_TRUE(TakeLogged({"Script error 1", "init.zls:2:"}));
    EXPECT_EQ(Text(bare, "started"), "yes");
    EXPECT_EQ(Text(bare, "Z_AddPath ~= nil and print == nil and string == nil"), "1");
}

TEST_F(ScriptHostTest, ScriptFilesReturnTheirCodesAndLogErrors) {
    Folder.Write("good.zls", "Loading_RetVal = 41 + 1");
    Folder.Write("syntax.zls", "x = = 1");
    Folder.Write("runtime.zls", "local t\nreturn t.field");
    Folder.Write("handler.zls", "_ERRORMESSAGE = function(m) error('worse') end\nerror('bad')");
    Folder.Write("levels/elsewhere.zls", "x = 1");
    ZScript host;
    int top = host.GetTop();

    EXPECT_EQ(host.DoFile(u"GOOD.zls", ZFSP_ROOT), 0);
    EXPECT_EQ(Text(host, "Loading_RetVal"), "42");
    EXPECT_EQ(host.DoFile(u"syntax.zls", ZFSP_ROOT), LuaCompat::ErrSyntax);
    EXPECT_TRUE(TakeLogged({"Script error 3", "syntax.zls:1:"}));
    EXPECT_EQ(host.DoFile(u"runtime.zls", ZFSP_ROOT), LuaCompat::ErrRun);
    EXPECT_TRUE(TakeLogged({"Script error 1", "runtime.zls:2:", "attempt to index"}));
    EXPECT_EQ(host.DoFile(u"handler.zls", ZFSP_ROOT), LuaCompat::ErrErr);
    EXPECT_TRUE(TakeLogged({"Script error 5"}));
    host.DoString("_ERRORMESSAGE = nil");

    EXPECT_EQ(host.DoFile(u"missing.zls", ZFSP_ROOT), LuaCompat::ErrFile);
    Files.AddPath(Win::Utf8ToUtf16(Folder.Path("levels")).c_str(), ZFSP_LEVELS);
    EXPECT_EQ(host.DoFile(u"elsewhere.zls", ZFSP_ROOT), LuaCompat::ErrFile) << "found outside its path kind";
    EXPECT_EQ(host.DoFile(u"elsewhere.zls", ZFSP_LEVELS), 0);
    EXPECT_TRUE(NothingLogged());
    EXPECT_EQ(host.GetTop(), top);

    host.DoString("function fails() error('from a call') end");
    host.GetGlobal("fails");
    EXPECT_EQ(host.Call(0, 1), LuaCompat::ErrRun);
    EXPECT_TRUE(TakeLogged({"from a call"}));
    EXPECT_EQ(host.GetTop(), top);
}

TEST_F(ScriptHostTest, OldDialectFilesRunThroughTheHost) {
    Folder.Write("tank.zls", "local parts = {'turret', 'hull'}\n"
                             "Loading_RetVal = {name = 'T-72', count = function() return getn(%parts) end}\n"
                             "for i, part in parts do Loading_RetVal[part] = i end\n");
    Folder.Write("broken.zls", "local list = {}\nfor k, v in list do end\nlocal f = function() return %list end\n"
                               "error('third line of four')\n");
    ZScript host;
    EXPECT_EQ(host.DoFile(u"tank.zls", ZFSP_ROOT), 0);
    EXPECT_EQ(Text(host, "Loading_RetVal.name .. Loading_RetVal.count() .. Loading_RetVal.hull"), "T-7222");
    EXPECT_EQ(host.DoFile(u"broken.zls", ZFSP_ROOT), LuaCompat::ErrRun);
    EXPECT_TRUE(TakeLogged({"Script error 1", "broken.zls:4:", "third line of four"}));
}

TEST_F(ScriptHostTest, ConfigurationValuesFallBackToTheirDefaults) {
    ZScript host;
    host.DoString("t = {real = 7.9, text = '12', word = 'abc', neg = -3.7, tab = {}}; notable = 5");
    struct Case {
        const char* table;
        const char* key;
        int32_t expected;
    };
    for (const Case& c : {Case{"t", "real", 7}, Case{"t", "text", 12}, Case{"t", "word", 5}, Case{"t", "neg", -3},
                          Case{"t", "tab", 5}, Case{"t", "none", 5}, Case{"absent", "k", 5}, Case{"notable", "k", 5}}) {
        EXPECT_EQ(host.ConfigGetInteger(c.table, c.key, 5), c.expected) << c.table << "." << c.key;
        EXPECT_EQ(host.GetTop(), 0);
    }
    EXPECT_FLOAT_EQ(host.ConfigGetReal("t", "real", 1.0), 7.9f);
    EXPECT_STREQ(host.ConfigGetString("t", "word", "d"), "abc");
    EXPECT_STREQ(host.ConfigGetString("t", "real", "d"), "7.9");
    EXPECT_STREQ(host.ConfigGetString("t", "tab", "d"), "d");
    EXPECT_STREQ(host.ConfigGetString("absent", "k", "d"), "d");

    host.ConfigSetString("new", "k", "v");
    host.ConfigSetInteger("new", "n", 17);
    host.ConfigSetReal("t", "real", 2.5);
    EXPECT_EQ(host.GetTop(), 0);
    EXPECT_EQ(Text(host, "new.k .. new.n .. t.real"), "v172.5");

    // A tag method on the table sees the setters, as a script's own assignment would.
    host.DoString("watched = {}; last = ''");
    int tag = host.NewTag();
    host.DoString("function watch(t, k, v) last = k .. '=' .. v end");
    host.GetGlobal("watch");
    host.SetTagMethod(tag, "settable");
    host.Pop();
    host.GetGlobal("watched");
    host.SetTag(tag);
    host.ConfigSetInteger("watched", "speed", 3);
    EXPECT_EQ(Text(host, "last"), "speed=3");
    EXPECT_TRUE(NothingLogged());
}

TEST_F(ScriptHostTest, ObjectsReadAndWriteTheirSlots) {
    ZScript host;
    int item = 0;
    ZScript::Object table = host.GetGlobals().CreateTable("cfg");
    table.SetNumber("speed", 2.5);
    table.SetString("name", "scout");
    table.SetUserData("item", &item);
    EXPECT_EQ(host.GetTop(), 2);
    EXPECT_TRUE(table.IsTable());
    EXPECT_FLOAT_EQ(table.GetByName("speed").GetNumber(), 2.5f);
    EXPECT_STREQ(table.GetByName("name").GetString(), "scout");
    EXPECT_EQ(table.GetByName("item").GetUserData(), &item);
    EXPECT_TRUE(table.GetByName("none").IsNil());
    EXPECT_TRUE(host.GetObjectW(20).IsNull());
    host.SetTop(2);
    EXPECT_EQ(Text(host, "cfg.name .. cfg.speed"), "scout2.5");

    host.DoString("list = {'first', -7.9}");
    ZScript::Object list = host.GetGlobal("list");
    EXPECT_STREQ(list.GetByIndex(1).GetString(), "first");
    EXPECT_EQ(list.GetByIndex(2).GetInteger(), -7);
    host.PushString("key");
    host.PushString("value");
    EXPECT_STREQ(host.GetObjectW(-2).Name(), "value");
    host.SetTop(0);

    host.PushBool(true);
    host.PushBool(false);
    EXPECT_TRUE(host.GetObjectW(1).IsNumber());
    EXPECT_TRUE(host.IsNil(2));
    host.SetTop(0);

    // A null result reaches scripts as user data, and equal to every other null result.
    host.PushReturnValue(nullptr);
    host.SetGlobal("a");
    host.PushReturnValue(nullptr);
    host.SetGlobal("b");
    EXPECT_EQ(Text(host, "type(a) .. tostring(a == b)"), "userdatatrue");
    host.PushReturnValue(nullptr);
    EXPECT_TRUE(host.IsUserData(-1));
    EXPECT_EQ(host.GetObjectW(-1).GetUserData(), nullptr);
    EXPECT_TRUE(NothingLogged());
}

TEST_F(ScriptHostTest, BadStackIndicesAreReportedAndChangeNothing) {
    ZScript host;
    host.PushNumber(1);
    host.Remove(3);
    EXPECT_TRUE(TakeLogged({"no stack slot 3"}));
    host.Insert(-2);
    EXPECT_TRUE(TakeLogged({"no stack slot -2"}));
    host.Pop(2);
    EXPECT_TRUE(TakeLogged({"no stack slot -2"}));
    host.PushString("key");
    host.RawGet(1);
    EXPECT_TRUE(TakeLogged({"table expected"}));
    EXPECT_EQ(host.GetTop(), 2);
    EXPECT_TRUE(host.IsNil(2));
    host.PushString("text");
    host.GetTable(1);
    EXPECT_TRUE(TakeLogged({"attempt to index"}));
    EXPECT_EQ(host.GetTop(), 3);
}

TEST_F(ScriptHostTest, EngineFunctionsIgnoreWrongArguments) {
    ZScript host;
    int paths = Files.GetNumberOfPaths();
    host.DoString("Z_AddPath(5)\nZ_AddPath('Data/Levels/')\nresults = select('#', Z_DisableUnit(5))");
    EXPECT_EQ(Files.GetNumberOfPaths(), paths);
    EXPECT_EQ(Text(host, "results"), "0");
    host.DoString("Z_AddPath('Data/Levels/', 13)");
    ASSERT_EQ(Files.GetNumberOfPaths(), paths + 1);
    const ZTPath* added = Files.GetPath(ZFSP_LEVELS);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Path, ZTPath(ZFileSystem::Root(), u"Data/Levels/", ZFSP_LEVELS).Path);
    EXPECT_TRUE(NothingLogged());
}

TEST_F(ScriptHostTest, AddPathRefusesPathsOutsideTheRoot) {
    ZScript host;
    int paths = Files.GetNumberOfPaths();
    for (const char* path :
         {"../../../etc/", "/etc/", "\\\\server\\share", "C:/Windows", "Data/../../x", "Data\\..\\x", ".."}) {
        host.DoString(("Z_AddPath([[" + std::string(path) + "]], 13)").c_str());
        EXPECT_EQ(Files.GetNumberOfPaths(), paths) << path;
        EXPECT_TRUE(TakeLogged({"Z_AddPath", "leaves the program's folder"})) << path;
    }
    host.DoString("Z_AddPath('Data/..levels/', 13)");
    EXPECT_EQ(Files.GetNumberOfPaths(), paths + 1);
}

// Endless loops, inside a metamethod or behind a pcall, end as script errors that name the file.
TEST_F(ScriptHostTest, ScriptRunsEndWhenTheyPassTheirInstructionBudget) {
    ZScript host;
    host.SetLimits(1'000'000, 0);
    const char* loops[] = {
        "while true do end",
        "local t = setmetatable({}, {__index = function(t, k) while true do end end})\nreturn t.x",
        "while true do pcall(function() while true do end end) end",
        "_ERRORMESSAGE = function() while true do end end\nwhile true do end",
        "local co = coroutine.wrap(function() while true do end end)\nco()",
    };
    for (const char* loop : loops) {
        Folder.Write("loop.zls", loop);
        EXPECT_EQ(host.DoFile(u"loop.zls", ZFSP_ROOT), LuaCompat::ErrRun) << loop;
        EXPECT_TRUE(TakeLogged({"loop.zls:", "budget of 1000000 instructions"})) << loop;
        host.DoString("_ERRORMESSAGE = nil");
        EXPECT_EQ(host.DoString("x = 0 for i = 1, 1000 do x = x + i end"), 0);
        EXPECT_EQ(host.ConfigGetInteger("_G", "x", 0), 500500);
    }
}

// Pattern matching runs in C, out of the instruction hook's reach: its steps count against the same budget.
TEST_F(ScriptHostTest, BacktrackingPatternsEndWhenTheyPassTheBudget) {
    ZScript host;
    host.SetLimits(1'000'000, 0);
    const char* searches[] = {
        "local s = string.rep('a', 30000)\nreturn string.find(s, '.-.-.-.-b')",
        "return string.match(string.rep('a', 30000), '(.*)(.*)(.*)b')",
        "for w in string.gmatch(string.rep('a', 30000), 'a*a*a*b') do end",
        "return (string.rep('a', 30000)):gsub('.-.-.-b', '')",
        "return strfind(string.rep('a', 30000), '.-.-.-.-b')",
        "return gsub(string.rep('(', 30000), '%b()', '')",
        "return string.find(string.rep('a', 30000), '(.-)%1b')",
        "local found = pcall(string.find, string.rep('a', 30000), '.-.-.-.-b')\nreturn found",
    };
    for (const char* search : searches) {
        Folder.Write("search.zls", search);
        EXPECT_EQ(host.DoFile(u"search.zls", ZFSP_ROOT), LuaCompat::ErrRun) << search;
        EXPECT_TRUE(TakeLogged({"search.zls:", "budget of 1000000 instructions"})) << search;
        EXPECT_EQ(Text(host, "string.find(string.rep('a', 1000) .. 'b', '.-.-b')"), "1001");
        EXPECT_EQ(Text(host, "(string.gsub('hello world', 'o', '0'))"), "hell0 w0rld");
    }
}

// A plain text search (the plain flag, or a pattern without special characters) runs in C too: it counts a step
// for every 64 bytes it passes, so a few searches of a long text use up the budget that their instructions alone
// never would, while a few short ones stay well within it.
TEST_F(ScriptHostTest, PlainSearchesCountTheBytesTheyPassAgainstTheBudget) {
    ZScript host;
    host.SetLimits(1'000'000, 0);
    const char* searches[] = {
        "local s = string.rep('x', 2^20) for i = 1, 100 do string.find(s, 'y', 1, true) end",
        "local s = string.rep('x', 2^20) for i = 1, 100 do string.find(s, 'yz') end",
        "local s = string.rep('x', 2^20) for i = 1, 100 do strfind(s, '(y)', 1, 1) end",
    };
    for (const char* search : searches) {
        Folder.Write("plain.zls", search);
        EXPECT_EQ(host.DoFile(u"plain.zls", ZFSP_ROOT), LuaCompat::ErrRun) << search;
        EXPECT_TRUE(TakeLogged({"plain.zls:", "budget of 1000000 instructions"})) << search;
    }
    EXPECT_EQ(host.DoString("local s = string.rep('x', 2^20) for i = 1, 10 do string.find(s, 'y', 1, true) end"), 0);
    EXPECT_EQ(Text(host, "string.find(string.rep('x', 2^20) .. 'y', 'y', 1, true)"), "1048577");
}

// A plain search charges the bytes it examines besides the bytes that every string function is handed: a needle that
// matches partway at every byte ("ab" in a run of "a") takes two steps a byte, so thirty searches of 128 KiB pass the
// budget, which the calls' bytes alone (two thirds of it for the thirty) never would, while ten stay within it.
TEST_F(ScriptHostTest, PlainSearchesChargeTheirOwnStepsBesideTheCallsBytes) {
    ZScript host;
    host.SetLimits(100'000, 0);
    for (const char* search : {"string.find(s, 'ab', 1, true)", "string.find(s, 'ab')"}) {
        SCOPED_TRACE(search);
        const auto loop = [search](int count) {
            return "local s = string.rep('a', 2^17) for i = 1, " + std::to_string(count) + " do " + search + " end";
        };
        EXPECT_EQ(host.DoString(loop(10).c_str()), 0);
        Folder.Write("plain.zls", loop(30));
        EXPECT_EQ(host.DoFile(u"plain.zls", ZFSP_ROOT), LuaCompat::ErrRun);
        EXPECT_TRUE(TakeLogged({"plain.zls:", "budget of 100000 instructions"}));
    }
}

// One plain search longer than the run's time budget is stopped while it runs, not once it is done: measured in
// processor time against the same search run whole without a time budget.
TEST_F(ScriptHostTest, APlainSearchLongerThanTheTimeBudgetStopsWhileItRuns) {
    ZScript host;
    host.SetLimits(0, size_t{256} << 20);
    SetTimeLimits(host, 0, 0);
    const char* search = "return string.find(s, 'ab', 1, true)";
    ASSERT_EQ(host.DoString("s = string.rep('a', 2^25)"), 0);
    uint64_t started = Win::ThreadCpuNanoseconds();
    ASSERT_EQ(host.DoString(search), 0);
    const uint64_t whole = Win::ThreadCpuNanoseconds() - started;
    ASSERT_GT(whole, uint64_t{16'000'000}) << "the whole search takes long enough to be timed (ns)";
    const auto budget = uint32_t(whole / 8 / 1'000'000);
    SetTimeLimits(host, budget, 0);
    // The process's first script error reads the unwinder's tables, which takes longer than the search's budget: an
    // error raised before the measured run keeps that out of it.
    EXPECT_NE(host.DoString("error('first')"), 0);
    NewLogLines();
    started = Win::ThreadCpuNanoseconds();
    EXPECT_NE(host.DoString(search), 0);
    const uint64_t stopped = Win::ThreadCpuNanoseconds() - started;
    EXPECT_LT(stopped, whole / 2) << "processor time in ns, the whole search took " << whole;
    EXPECT_TRUE(TakeLogged({"time budget of " + std::to_string(budget) + " ms"}));
}

// Loops around library functions that each do much work for few instructions, and a pattern that backtracks
// without end, are stopped by the time budget (instructions are not counted here) soon after it runs out. The
// budget is processor time, and so is the bound: a busy machine stretches the wall clock, not the script's share.
TEST_F(ScriptHostTest, HostileScriptsEndWithinTheirTimeBudget) {
    const char* hostile[] = {
        "while true do local s = string.rep('x', 2^24) end",
        "while true do pcall(string.rep, 'x', 2^24) end",
        "local s = string.rep('x', 2^22) while true do local u = string.upper(s) end",
        "local s = string.rep('x', 2^24) while true do string.find(s, 'y', 1, true) end",
        "local s = string.rep('x', 2^24) while true do local t = s .. s end",
        "return string.find(string.rep('a', 30000), '.-.-.-.-b')",
        "return gsub(string.rep('(', 30000), '%b()', '')",
    };
    for (const char* script : hostile) {
        SCOPED_TRACE(script);
        ZScript host;
        host.SetLimits(0, size_t{256} << 20);
        SetTimeLimits(host, 200, 0);
        Folder.Write("hostile.zls", script);
        const uint64_t start = Win::ThreadCpuNanoseconds();
        EXPECT_NE(host.DoFile(u"hostile.zls", ZFSP_ROOT), 0);
        EXPECT_LT(Win::ThreadCpuNanoseconds() - start, uint64_t{5'000'000'000}) << "processor time in ns";
        const std::vector<std::string> lines = NewLogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("hostile.zls"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("time budget of 200 ms"), std::string::npos) << lines[0];
        EXPECT_EQ(host.DoString("collectgarbage()"), 0);
        EXPECT_EQ(host.DoString("x = 0 for i = 1, 1000 do x = x + i end"), 0);
        EXPECT_EQ(host.ConfigGetInteger("_G", "x", 0), 500500);
    }
}

// Searches whose cost grows with the subject times the needle (a 4 MiB subject, a needle of 2 MiB) are charged
// while they run: each call either ends or is stopped within the run's budget of processor time, measured.
TEST_F(ScriptHostTest, LargeSearchesEndWithinTheirTimeBudget) {
    const char* prelude = "local s = string.rep('a', 2^22) local n = string.rep('a', 2^21) .. 'b'\n";
    const char* searches[] = {
        "return string.find(s, n, 1, true)",   "return string.find(s, n)",
        "return strfind(s, n, 1, 1)",          "while true do string.find(s, n, 1, true) end",
        "return string.match(s, n)",           "return (string.gsub(s, n, ''))",
        "for w in string.gmatch(s, n) do end", "return string.find(string.sub(s, 1, 2^16), '(.-)%1b')",
    };
    for (const char* search : searches) {
        SCOPED_TRACE(search);
        ZScript host;
        host.SetLimits(0, size_t{256} << 20);
        SetTimeLimits(host, 200, 0);
        Folder.Write("large.zls", std::string(prelude) + search);
        const uint64_t started = Win::ThreadCpuNanoseconds();
        const long result = host.DoFile(u"large.zls", ZFSP_ROOT);
        const uint64_t took = Win::ThreadCpuNanoseconds() - started;
        EXPECT_LT(took, uint64_t{2'000'000'000}) << "processor time in ns";
        const std::vector<std::string> lines = NewLogLines();
        if (result != 0) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("time budget of 200 ms"), std::string::npos) << lines[0];
        }
        EXPECT_EQ(host.DoString("x = 0 for i = 1, 1000 do x = x + i end"), 0);
        EXPECT_EQ(host.ConfigGetInteger("_G", "x", 0), 500500);
    }
}

// An index method on the globals that never returns makes every later script run end at its budget: once the
// stopped runs took the total time, later runs stop at once, so the host's calls take bounded time in all.
TEST_F(ScriptHostTest, StoppedRunsAddUpToABoundedTotal) {
    ZScript host;
    SetTimeLimits(host, 100, 300);
    EXPECT_EQ(host.DoString("setmetatable(_G, {__index = function() while true do end end})"), 0);
    NewLogLines();
    const uint64_t start = Win::ThreadCpuNanoseconds();
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(host.DoString("local y = missing"), 0) << i;
    EXPECT_LT(Win::ThreadCpuNanoseconds() - start, uint64_t{5'000'000'000}) << "processor time in ns";
    const std::vector<std::string> lines = NewLogLines();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_NE(lines.front().find("time budget of 100 ms"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("budgets for 300 ms in all"), std::string::npos) << lines.back();
}

TEST_F(ScriptHostTest, ScriptsPastTheMemoryCapEndAsLoggedErrors) {
    ZScript host;
    host.SetLimits(0, 32u << 20);
    // The plain search's working memory (four bytes for each byte searched for) counts against the cap as well, also
    // where the text and needle fit under it and only the search's 28 MiB beside them do not.
    for (const char* greedy :
         {"local s = string.rep('x', 2^30)", "local t = {} while true do t[#t + 1] = {} end",
          "local s = string.rep('a', 2^23)\nreturn string.find(s, string.rep('a', 2^23 - 1) .. 'b', 1, true)",
          "local s = string.rep('a', 7 * 2^20)\nreturn string.find(s, s, 1, true)"}) {
        Folder.Write("greedy.zls", greedy);
        EXPECT_EQ(host.DoFile(u"greedy.zls", ZFSP_ROOT), LuaCompat::ErrMem) << greedy;
        EXPECT_TRUE(TakeLogged({"greedy.zls: not enough memory"})) << greedy;
        EXPECT_EQ(host.DoString("collectgarbage() s = string.rep('y', 1000)"), 0);
        EXPECT_EQ(Text(host, "#s"), "1000");
    }
    // That text searched for one byte, which takes no working memory, fits.
    EXPECT_EQ(host.DoString("local s = string.rep('a', 7 * 2^20) assert(string.find(s, 'a', 1, true) == 1)"), 0);
}

TEST_F(ScriptHostTest, NoScriptCanEndTheProcessFromAFinaliser) {
    ZScript host;
    // A finaliser's error during a host call has no protected call to reach: user data with a script's own
    // metatable don't exist, and the engine's metatables are hidden.
    EXPECT_NE(host.DoString("p = newproxy(true) getmetatable(p).__gc = function() error('in gc') end p = nil"), 0);
    EXPECT_EQ(Text(host, "tostring(getmetatable('')) .. tostring(getmetatable(CreateObject(0)))"), "falsefalse");
    NewLogLines();
    for (int i = 0; i < 100000; ++i) {
        host.PushString(std::to_string(i).c_str());
        host.Pop();
    }
    EXPECT_EQ(host.DoString("collectgarbage()"), 0);
}

TEST_F(ScriptHostTest, LibrariesAndEngineFunctionsStayTheSameForLaterScripts) {
    ZScript host;
    const char* const changes[] = {
        "Z_AddPath = nil",      "print = error",  "rawset(_G, 'tostring', nil)",   "string.rep = nil",
        "math.floor = print",   "setfenv(0, {})", "getmetatable('').__index = {}", "globals({})",
        "setfenv(tinsert, {})", "string = {}",
    };
    const char* const check = "type(Z_AddPath) == 'function' and type(print) == 'function' and "
                              "tostring(1) == '1' and string.rep('a', 2) == 'aa' and ('a'):rep(2) == 'aa' and "
                              "math.floor(1.5) == 1 and getn(tinsert({}, 1) or {1}) == 1";
    for (const char* change : changes) {
        host.DoString(change);
        NewLogLines();
        EXPECT_EQ(Text(host, check), "1") << change;
    }
    // A script's own globals stay shared.
    host.DoString("mine = 5 function helper() return mine end");
    EXPECT_EQ(Text(host, "helper()"), "5");
    host.DoString("helper = nil");
    EXPECT_EQ(Text(host, "tostring(helper)"), "nil");
}

TEST_F(ScriptHostTest, TagsAndReferencesThroughTheHost) {
    ZScript host;
    int tag = host.NewTag();
    host.DoString("function get(o, k) return 'got ' .. k end");
    host.GetGlobal("get");
    host.SetTagMethod(tag, "gettable");
    host.Pop();
    int clone = host.CloneTag(tag);
    EXPECT_EQ(clone, tag + 1);
    int object = 0;
    host.PushUserTag(&object, clone);
    EXPECT_EQ(host.GetObjectW(-1).Tag(), clone);
    host.SetGlobal("u");
    EXPECT_EQ(Text(host, "u.speed"), "got speed");

    host.NewTable();
    int ref = host.Ref(true);
    EXPECT_EQ(host.GetTop(), 0);
    EXPECT_EQ(host.GetRef(ref), 1);
    EXPECT_TRUE(host.IsTable(-1));
    host.Unref(ref);
    host.Pop();
    EXPECT_EQ(host.GetRef(ref), 0);
}

TEST_F(ScriptHostTest, OnlyTheOpeningHostClosesItsState) {
    auto* owner = new ZScript(false);
    {
        ZScript copy(*owner);
        EXPECT_EQ(copy.GetState(), owner->GetState());
        ZScript other(false);
        other = *owner;
        EXPECT_EQ(other.GetState(), owner->GetState());
    }
    EXPECT_EQ(owner->DoString("x = 1"), 0) << "a copy closed the state";
    delete owner;
    EXPECT_EQ(ZScript::Script, nullptr);
}

TEST_F(ScriptHostTest, SaveTextWritesNothing) {
    ZScript host;
    host.DoString("kept = 1");
    ZFile file(&Files);
    file.SetPath(ZFSP_ROOT);
    file.SetName(u"saved.txt");
    host.SaveText(&file);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(std::u16string(file.GetName()), u"saved.txt");
    EXPECT_EQ(Folder.Read("saved.txt"), "");
    EXPECT_EQ(host.GetTop(), 0);
}

} // namespace
