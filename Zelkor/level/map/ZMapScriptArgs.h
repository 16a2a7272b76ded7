// The arguments of a level-script function as the functions read them: numbers and strings by stack position.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <string_view>

class ZMapScriptArgs {
public:
    explicit ZMapScriptArgs(lua_State* state) : L(state), Count(lua_gettop(state)) {}

    bool Present(int32_t i) const { return i >= 1 && i <= Count; }
    bool IsNumber(int32_t i) const { return Present(i) && lua_isnumber(L, i); }
    bool IsString(int32_t i) const { return Present(i) && lua_isstring(L, i); }
    float Number(int32_t i) const { return float(lua_tonumber(L, i)); }
    // The number read as a float and truncated toward zero (clamped to 32 bits; NaN gives 0).
    int32_t Integer(int32_t i) const;
    const char* Text(int32_t i) const { return lua_tostring(L, i); }
    // The string converted from the system code page.
    std::u16string Wide(int32_t i) const;
    int32_t Size() const { return Count; }

private:
    lua_State* L;
    int32_t Count;
};

// Whether two script texts are equal without regard to the case of ASCII letters.
bool ZMapSameNoCase(std::string_view a, std::string_view b);

// Advances the progress counter and draws the script's progress.
void ZMapScriptStep();
// Draws the script's progress for the counter as it stands.
void ZMapScriptDrawProgress();
// Writes a refusal of the level script into the engine's error log: the function's name and why.
void ZMapScriptRefuse(const char* function, const char* why);

int Z_AddEntity(lua_State* L);
int Z_ActivateWeapon(lua_State* L);
int Z_ModifyProperty(lua_State* L);
int Z_AddReinforcement(lua_State* L);
int Z_AddPatrolRoute(lua_State* L);
int Z_AddWater(lua_State* L);
