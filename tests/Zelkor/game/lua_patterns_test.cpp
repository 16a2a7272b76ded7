// The script sandbox's pattern functions against the string library of the Lua they replace.
#include "Zelkor/game/LuaCompat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class LuaPatternsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sandbox = LuaCompat::Open();
        LuaCompat::OpenBaseLib(Sandbox);
        LuaCompat::OpenStrLib(Sandbox);
        Library = luaL_newstate();
        luaL_openlibs(Library);
    }
    void TearDown() override {
        LuaCompat::Close(Sandbox);
        lua_close(Library);
    }

    // Every result of an expression as "type:text", or its error message.
    static std::string Results(lua_State* L, const std::string& expression) {
        const int top = lua_gettop(L);
        std::string results;
        if (luaL_loadstring(L, ("return " + expression).c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            results = std::string("error:") + lua_tostring(L, -1);
        } else {
            for (int index = top + 1; index <= lua_gettop(L); ++index) {
                lua_pushvalue(L, index);
                const char* text = lua_tostring(L, -1);
                results += std::string(luaL_typename(L, index)) + ":" + (text ? text : "-") + " ";
                lua_pop(L, 1);
            }
        }
        lua_settop(L, top);
        return results;
    }

    lua_State* Sandbox = nullptr;
    lua_State* Library = nullptr;
};

TEST_F(LuaPatternsTest, PatternFunctionsAnswerAsTheLibraryDoes) {
    const char* cases[] = {
        // find: plain texts, start positions, anchors, captures
        "string.find('hello world', 'o w')",
        "string.find('hello world', 'o', 6)",
        "string.find('hello', 'l', -2)",
        "string.find('hello', 'l', -100)",
        "string.find('hello', '', 10)",
        "string.find('hello', 'x', 10)",
        "string.find('a.b', '.', 1, true)",
        "string.find('a+b', '+', 1, true)",
        "string.find('aabaabaaab', 'aabaaab', 1, true)",
        "string.find('abababca', 'ababca', 2, true)",
        "string.find(string.rep('ab', 50) .. 'abc', 'ababc', 3, true)",
        "string.find('aaa', 'aaaa', 1, true)",
        "string.find('xyz', 'z', 3, true)",
        "string.find('xyz', 'xyz', 1, true)",
        "string.find('abcabd', 'abd')",
        "string.find('a.b', '%.')",
        "string.find('hello', '^h')",
        "string.find('hello', '^e')",
        "string.find('hello', 'l+')",
        "string.find('hello', '(l)(l)')",
        "string.find('hello', '()ll()')",
        "string.find('', '')",
        "string.find('abc', '', 4)",
        "string.find('a\\0b', '%z')",
        "string.find('a\\0b', '\\0b', 1, true)",
        "string.find('ab', 'a\\0x')",
        // classes and their complements
        "string.match('  x1_Y!\\t', '%a+')",
        "string.match('abc\\1\\127d', '%c+')",
        "string.match('ab123c', '%d+')",
        "string.match('ABcdE', '%l+')",
        "string.match('ab,.;cd', '%p+')",
        "string.match('a \\t\\n\\vb', '%s+')",
        "string.match('abCDe', '%u+')",
        "string.match('!!ab12__', '%w+')",
        "string.match('xyzBEEF09g', '%x+')",
        "string.match('abc123', '%A+')",
        "string.match('123abc', '%D+')",
        "string.match('  ab  ', '%S+')",
        "string.match('ab12!!', '%W+')",
        "string.match('a%b', '%%')",
        "string.match('\\200\\255abc', '%a+')",
        // sets
        "string.match('hello123', '[a-f]+')",
        "string.match('x-y', '[a-]+')",
        "string.match('a]b', '[]]')",
        "string.match('abc123', '[^%a]+')",
        "string.match('abc-', '[%a-]+')",
        "string.match('^^a', '[%^]+')",
        "string.match('a^b', '[b^]+')",
        "string.match('z', '[^]z]')",
        "string.match('\\200\\250x', '[\\128-\\255]+')",
        // quantifiers and anchors
        "string.match('aaab', 'a*')",
        "string.match('aaab', 'a-b')",
        "string.match('<a><b>', '<.->')",
        "string.match('<a><b>', '<.*>')",
        "string.match('color colour', 'colou?r')",
        "string.match('b', 'a+')",
        "string.match('abc', 'c$')",
        "string.match('abc', 'b$')",
        "string.match('a$b', 'a$b')",
        "string.match('a^b', 'a^b')",
        "string.match('abc', '^(a)(b)(c)$')",
        "string.match('  trim  ', '^%s*(.-)%s*$')",
        "string.match('key = value', '(%w+)%s*=%s*(%w+)')",
        "string.match('abc', '((a)(b))')",
        "string.match('hello', '()')",
        "string.match('hello', 'l()')",
        "string.match('abc', 'x*')",
        // back-references, balance, frontier
        "string.match('say \"hi\" now', '([\"\\'])(.-)%1')",
        "string.match('abab', '(ab)%1')",
        "string.match('abba', '(a)(b)%2%1')",
        "string.match('a', '()%1')",
        "string.match('f(a(b)c) d', '%b()')",
        "string.match('f(a(b c) d', '%b()')",
        "string.match('[[x]]', '%b[]')",
        "string.match('THE (quick) fox', '%f[%a]%a+')",
        "string.match('hello world', '%f[%w]%w+$')",
        "string.match('abc', '%f[%z]')",
        "string.find('THE (quick) fox', '%f[%l]')",
        // malformed patterns and bad captures
        "pcall(string.find, 'a', '%')",
        "pcall(string.find, 'a', '[a')",
        "pcall(string.find, 'a', '[a%')",
        "pcall(string.find, 'a', '(a')",
        "pcall(string.match, 'a', '(a')",
        "pcall(string.find, 'a', 'a)')",
        "pcall(string.find, 'a', '%1')",
        "pcall(string.find, 'aa', '(a)%2')",
        "pcall(string.find, 'a', '%0')",
        "pcall(string.find, 'a', '%b')",
        "pcall(string.find, 'a', '%ba')",
        "pcall(string.find, 'a', '%fa')",
        "pcall(string.find, 'a', string.rep('(', 33))",
        "pcall(string.find, string.rep('a', 300), string.rep('a?', 300))",
        "pcall(string.find, {}, 'a')",
        "pcall(string.match)",
        // gsub: texts with captures, tables, functions, counts, anchors, empty matches
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', '(o)', '[%1]')",
        "string.gsub('hello', 'l+', '<%0>')",
        "string.gsub('abc', '%w', '%%')",
        "string.gsub('abc', 'b', '%x')",
        "string.gsub('abc', 'b', 'x%')",
        "string.gsub('hello world', '(%w+) (%w+)', '%2 %1')",
        "string.gsub('abc', '', '-')",
        "string.gsub('abc', 'x*', '-')",
        "string.gsub('hello', 'l', 'L', 1)",
        "string.gsub('hello', 'l', 'L', 0)",
        "string.gsub('hello', 'l', 'L', -1)",
        "string.gsub('hello', '^h', 'H')",
        "string.gsub('hhh', '^h', 'H')",
        "string.gsub('abc', '()b', '%1')",
        "string.gsub('abc', 'b', 7)",
        "string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 30})",
        "string.gsub('$name $none', '%$(%w+)', {name = false})",
        "string.gsub('a b', '%w', {a = true})",
        "string.gsub('a b', '%w', function(c) return c:upper() end)",
        "string.gsub('a b', '%w', function(c) return nil end)",
        "string.gsub('a=1, b=2', '(%w+)=(%w+)', function(k, v) return v .. k end)",
        "string.gsub('ab', '()', function(p) return p end)",
        "pcall(string.gsub, 'ab', 'a', '%2')",
        "pcall(string.gsub, 'ab', 'a', true)",
        "pcall(string.gsub, 'ab', 'a')",
        "pcall(string.gsub, 'ab', '(a', '%1')",
        "('hello'):gsub('l', 'L')",
        // gmatch: every match, captures, empty matches, '^' taken as a character
        "(function() local r = '' for w in string.gmatch('one two  three', '%a+') do r = r .. w .. ';' end "
        "return r end)()",
        "(function() local r = '' for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do r = r .. k .. v .. ';' end "
        "return r end)()",
        "(function() local r = '' for w in string.gmatch('abc', '') do r = r .. '[' .. w .. ']' end return r end)()",
        "(function() local r = '' for p in string.gmatch('abc', '()') do r = r .. p end return r end)()",
        "(function() local r = '' for w in string.gmatch('a^b^c', '^.') do r = r .. w end return r end)()",
        "(function() local r = '' for w in string.gmatch('ab', 'x*') do r = r .. '<' .. w .. '>' end return r end)()",
        "pcall(string.gmatch('a', '(a'))",
    };
    for (const char* expression : cases)
        EXPECT_EQ(Results(Sandbox, expression), Results(Library, expression)) << expression;
}

// The old library's names reach the same functions.
TEST_F(LuaPatternsTest, OldLibraryNamesUseTheSandboxFunctions) {
    EXPECT_EQ(Results(Sandbox, "rawequal(strfind, string.find), rawequal(gsub, string.gsub)"), "boolean:- boolean:- ");
    EXPECT_EQ(Results(Sandbox, "strfind('abcab', '(b)', 3)"), Results(Library, "string.find('abcab', '(b)', 3)"));
}

} // namespace
