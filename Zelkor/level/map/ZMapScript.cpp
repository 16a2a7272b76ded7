// The level-script functions of the world: camera, weather, sun, triggers, music, special options, land mines,
// terrain types and textures, regions, mission goals and the camera's range; their registration and the progress.
#include "Zelkor/level/map/ZMapScript.h"

#include "Zelkor/core/objects/ZTextureExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/sound/ZLevelMusic.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/game/ZScriptExports.h"
#include "Zelkor/game/rules/ZLandMineManager.h"
#include "Zelkor/scene/ZRegion.h"
#include "Zelkor/scene/ZMissionGoal.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/level/map/ZMap.h"
#include "Zelkor/level/map/ZMapLoadingScreen.h"
#include "Zelkor/level/map/ZMapScriptArgs.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Win/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// Progress shared by the script functions; ZMapScriptBegin resets it for each script.
ZMapScriptState State;

// Texture names in level scripts carry a folder prefix of this many characters ("Data\Textures\").
constexpr size_t TextureNamePrefix = 14;

// The texture a script names, without its folder prefix; null (with a log line) for a name no longer than it.
ZTexture* LoadScriptTexture(const char* function, const char* name) {
    // A name exactly as long as the prefix would leave an empty name, so it is refused as well.
    if (std::strlen(name) <= TextureNamePrefix) {
        ZMapScriptRefuse(function, "the texture name is shorter than its folder prefix");
        return nullptr;
    }
    return ZelkorTextureLoad(Win::AnsiToUtf16(name + TextureNamePrefix).c_str());
}

// The old texture is released before the new one takes its place; a null new texture simply clears
// the slot.
void Replace(ZTexture*& slot, ZTexture* texture) {
    if (slot)
        slot->Release();
    slot = texture;
}

int Z_AddCameraPosition(lua_State* L) {
    ZMapScriptArgs args(L);
    bool numbers = true;
    // Position in arguments 1 to 3, look-at in 4 to 6; if any one is not a number, the camera is
    // left alone.
    for (int32_t i = 1; i <= 6; ++i)
        numbers = numbers && args.IsNumber(i);
    if (numbers) {
        const ZVector3 lookAt(args.Number(4), args.Number(5), args.Number(6));
        if (Global && Global->Camera)
            Global->Camera->SetPositionAndLookAt({args.Number(1), args.Number(2), args.Number(3)}, lookAt);
        // Kept for the mission-script action that brings the camera back to look there again.
        ZSceneManager::GetInstance().GetCameraPositions().push_back({u"", lookAt});
    }
    // Each function that steps advances the progress by one line, which may redraw the loading
    // screen.
    ZMapScriptStep();
    return 0;
}

int Z_AddWeather(lua_State* L) {
    ZMapScriptArgs args(L);
    Zelkor* engine = Zelkor::GetExistingInstance();
    if (args.IsString(1) && engine) {
        // Sun is set first and then replaced by a matching kind, compared without case, so an
        // unknown name leaves Sun.
        engine->SetWeather(u"Sun");
        for (const char* kind : {"Rain", "Clouds", "Fog", "Thunder"})
            if (ZMapSameNoCase(args.Text(1), kind))
                engine->SetWeather(Win::AnsiToUtf16(kind).c_str());
    }
    ZMapScriptStep();
    return 0;
}

int Z_AddSunBehaviour(lua_State* L) {
    ZMapScriptArgs args(L);
    bool numbers = true;
    for (int32_t i = 1; i <= 10; ++i)
        numbers = numbers && args.IsNumber(i);
    // All ten must be numbers. Argument 1, then the vector from 2 to 4, then the colour from 8 to
    // 10 and the colour from 5 to 7 are passed in that order.
    if (numbers)
        ZSunMorpher::GetInstance().AddValue(args.Number(1), {args.Number(2), args.Number(3), args.Number(4)},
                                            ZColorRGB(args.Number(8), args.Number(9), args.Number(10)),
                                            ZColorRGB(args.Number(5), args.Number(6), args.Number(7)));
    ZMapScriptStep();
    return 0;
}

// The sound of that name, with the caller's reference, or null.
ZSound* FetchSound(ZClassFarm& farm, const std::u16string& name) {
    // An object of the wrong class is released here so its reference does not leak, and null is
    // returned.
    ZObject* found = farm.GetObjectW(ZCLSID_SOUND, name.c_str());
    auto* sound = dynamic_cast<ZSound*>(found);
    if (!sound && found)
        found->Release();
    return sound;
}

int Z_AddMusic(lua_State* L) {
    ZMapScriptArgs args(L);
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    if (args.IsString(1) && args.IsString(2) && farm)
        SetLevelSounds(FetchSound(*farm, args.Wide(1)), FetchSound(*farm, args.Wide(2)));
    ZMapScriptStep();
    return 0;
}

// Triggers and terrain meshes: the arguments are read and nothing is made.
int Z_Nothing(lua_State*) {
    ZMapScriptStep();
    return 0;
}

int Z_AddSpecOpt(lua_State* L) {
    // The names must match exactly, case included, unlike the weather names.
    static constexpr const char* Options[ZSPECIAL_OPTION_COUNT] = {
        "Air strike",    "Artillery strike",      "Laser bomb",        "Satellite reconnaissance", "Special force team",
        "Reinforcement", "Intelligence activity", "Long range missile"};
    ZMapScriptArgs args(L);
    Zelkor* engine = Zelkor::GetExistingInstance();
    if (args.IsString(1) && engine)
        for (int32_t option = 0; option < ZSPECIAL_OPTION_COUNT; ++option)
            if (std::strcmp(args.Text(1), Options[option]) == 0)
                engine->SpecialOptionsEnable(option);
    ZMapScriptStep();
    return 0;
}

int Z_AddLandMine(lua_State* L) {
    ZMapScriptArgs args(L);
    if (args.IsNumber(1) && args.IsNumber(2) && args.IsNumber(3))
        (void)ZLandMineManager::GetInstance().AddMine(args.Integer(1) == 1 ? 0 : 1, args.Number(2), args.Number(3));
    ZMapScriptStep();
    return 0;
}

int Z_AddTerrainType(lua_State* L) {
    ZMapScriptArgs args(L);
    if (args.IsString(1) && args.IsString(2)) {
        // Refused when the next type index would reach the limit. Each new type restarts the
        // texture count at 0, so textures are counted per type.
        if (ZMap::CurrentType + 1 >= ZMap::TerrainTypes) {
            ZMapScriptRefuse("Z_AddTerrainType", "a map has at most 16 terrain types");
        } else {
            ZMap::CurrentType += 1;
            ZMap::CurrentTexture = 0;
            // The mask is stored even when loading fails, leaving that type's mask null.
            Replace(ZMap::AlphaTextures[size_t(ZMap::CurrentType)],
                    LoadScriptTexture("Z_AddTerrainType", args.Text(2)));
        }
    }
    ZMapScriptStep();
    return 0;
}

int Z_AddTerrainTexture(lua_State* L) {
    ZMapScriptArgs args(L);
    if (args.IsString(1) && args.IsString(2)) {
        if (ZMap::CurrentType < 0 || ZMap::CurrentType >= ZMap::TerrainTypes) {
            ZMapScriptRefuse("Z_AddTerrainTexture", "no terrain type was added before the texture");
        } else if (ZMap::CurrentTexture < 0 || ZMap::CurrentTexture >= ZMap::TexturesPerType) {
            ZMapScriptRefuse("Z_AddTerrainTexture", "a terrain type has at most 8 textures");
        } else {
            // The slot is type x textures per type + texture; for example, the third texture of
            // type 2 with eight per type is slot 18.
            const size_t slot = size_t(ZMap::CurrentType * ZMap::TexturesPerType + ZMap::CurrentTexture);
            Replace(ZMap::Textures[slot], LoadScriptTexture("Z_AddTerrainTexture", args.Text(2)));
            // The counter advances only once a slot has been filled.
            ZMap::CurrentTexture += 1;
        }
    }
    ZMapScriptStep();
    return 0;
}

// The ground height under a point: the map's when the scene's ground is a map, else the terrain's.
float GroundHeight(ZSceneManager& scene, float x, float z) {
    // The scene's GetTerrain is tried as a ZMap first, then GetMap's terrain; the height is 0 when
    // there is neither.
    if (const auto* map = dynamic_cast<const ZMap*>(scene.GetTerrain()))
        return map->GetHeight(x, z);
    ZTerrain* terrain = scene.GetMap();
    return terrain ? terrain->GetHeight(x, z) : 0.0f;
}

int Z_AddRegion(lua_State* L) {
    ZMapScriptArgs args(L);
    if (!args.IsString(1) || !args.IsNumber(2) || !args.IsNumber(3) || !args.IsNumber(4) || !args.IsNumber(5))
        return 0;
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    const std::u16string name = args.Wide(1);
    // The object is handed out with a reference, which is released at the end of this function.
    auto* region = farm ? dynamic_cast<ZRegion*>(farm->GetObjectW(ZCLSID_REGION, name.c_str())) : nullptr;
    if (!region)
        return 0;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    // Corners are sorted so min and max hold whatever order the script gives; each corner's y is
    // the ground height beneath it.
    const float x1 = std::min(args.Number(2), args.Number(4)), x2 = std::max(args.Number(2), args.Number(4));
    const float z1 = std::min(args.Number(3), args.Number(5)), z2 = std::max(args.Number(3), args.Number(5));
    region->Min({x1, GroundHeight(scene, x1, z1), z1});
    region->Max({x2, GroundHeight(scene, x2, z2), z2});
    // The region manager already holds the region it handed out, under that name.
    region->SetName(name.c_str());
    region->Release();
    return 0;
}

int Z_AddMissionGoal(lua_State* L) {
    ZMapScriptArgs args(L);
    for (int32_t i = 1; i <= 8; ++i)
        if (!args.IsNumber(i))
            return 0;
    // Integer truncates toward zero, and the rectangle's corners are sorted like the region's.
    const int32_t x1 = args.Integer(5), z1 = args.Integer(6), x2 = args.Integer(7), z2 = args.Integer(8);
    const ZRect rect(std::min(x1, x2), std::min(z1, z2), std::max(x1, x2), std::max(z1, z2));
    // Argument 1 equal to 1 sets the flag; argument 2 is passed as the goal type, 3 as an unsigned
    // number and 4 as a float.
    ZSceneManager::GetInstance().AddMissionGoal(args.Integer(1) == 1, ZMISSIONGOALTYPE(args.Integer(2)),
                                                uint32_t(args.Integer(3)), &rect, args.Number(4));
    return 0;
}

// Combiner 1 joins the success goals, any other the failure goals.
int Z_AddMissionGoalCombiner(lua_State* L) {
    ZMapScriptArgs args(L);
    if (!args.IsNumber(1) || !args.IsNumber(2))
        return 0;
    ZSceneManager& scene = ZSceneManager::GetInstance();
    if (args.Integer(1) == 1)
        scene.SetMissionSuccessCombiner(uint32_t(args.Integer(2)));
    else
        scene.SetMissionFailedCombiner(uint32_t(args.Integer(2)));
    return 0;
}

int Z_AddCameraRange(lua_State* L) {
    ZMapScriptArgs args(L);
    if (!args.IsNumber(1) || !args.IsNumber(2) || !args.IsNumber(3) || !args.IsNumber(4))
        return 0;
    // Two corners, in any order, give the camera's x and z limits, stored in ZCamera's static
    // range.
    ZCamera::RangeXMin = std::min(args.Number(1), args.Number(3));
    ZCamera::RangeXMax = std::max(args.Number(1), args.Number(3));
    ZCamera::RangeZMin = std::min(args.Number(2), args.Number(4));
    ZCamera::RangeZMax = std::max(args.Number(2), args.Number(4));
    return 0;
}

} // namespace

bool ZMapSameNoCase(std::string_view a, std::string_view b) {
    // Strings of different lengths never match. The cast to unsigned char keeps tolower defined
    // for bytes with the top bit set.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int32_t ZMapScriptArgs::Integer(int32_t i) const {
    const float value = Number(i);
    // NaN gives 0; out-of-range values are clamped, and others truncate, so -2.7 gives -2.
    if (std::isnan(value))
        return 0;
    // 2147483647.0f rounds to 2^31 as a float, so this test catches every value an int32 cannot
    // hold.
    if (value >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

std::u16string ZMapScriptArgs::Wide(int32_t i) const {
    return Win::AnsiToUtf16(Text(i));
}

ZMapScriptState& ZMapGetScriptState() {
    return State;
}

// Each script starts from zero progress with its own line count.
void ZMapScriptBegin(int32_t lineCount) {
    State = ZMapScriptState();
    State.LineCount = lineCount;
}

int32_t ZMapScriptPercent(int32_t count, int32_t lineCount) {
    if (lineCount <= 0)
        return 100;
    // For example, 37 of 150 lines gives 24. A count past the line total is capped at 100, and a
    // line count of 0 or less gives 100 at once.
    return int32_t(std::min<int64_t>(int64_t(count) * 100 / lineCount, 100));
}

void ZMapScriptDrawProgress() {
    // The build half stays 0 while the script runs.
    DrawMapLoadingProgress(ZMapScriptPercent(State.Progress, State.LineCount), 0);
}

void ZMapScriptStep() {
    State.Progress += 1;
    ZMapScriptDrawProgress();
}

void ZMapScriptRefuse(const char* function, const char* why) {
    // Without an error log, the refusal is silently dropped.
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(u"Level script: %s refused: %s", Win::AnsiToUtf16(function).c_str(),
                                Win::AnsiToUtf16(why).c_str());
}

void ZMapRegisterScriptFunctions() {
    static constexpr struct {
        const char* Name;
        lua_CFunction Function;
    } Functions[] = {{"Z_AddCameraPosition", Z_AddCameraPosition},
                     {"Z_AddWeather", Z_AddWeather},
                     {"Z_AddSunBehaviour", Z_AddSunBehaviour},
                     {"Z_AddTrigger", Z_Nothing},
                     {"Z_AddMusic", Z_AddMusic},
                     {"Z_AddSpecOpt", Z_AddSpecOpt},
                     {"Z_AddLandMine", Z_AddLandMine},
                     {"Z_AddTerrainType", Z_AddTerrainType},
                     {"Z_AddTerrainTexture", Z_AddTerrainTexture},
                     {"Z_AddTerrainMesh", Z_Nothing},
                     {"Z_AddTerrainMeshGroup", Z_Nothing},
                     {"Z_AddEntity", Z_AddEntity},
                     {"Z_AddRegion", Z_AddRegion},
                     {"Z_ActivateWeapon", Z_ActivateWeapon},
                     {"Z_ModifyProperty", Z_ModifyProperty},
                     {"Z_AddMissionGoal", Z_AddMissionGoal},
                     {"Z_AddMissionGoalCombiner", Z_AddMissionGoalCombiner},
                     {"Z_AddWater", Z_AddWater},
                     {"Z_AddCameraRange", Z_AddCameraRange},
                     {"Z_AddReinforcement", Z_AddReinforcement},
                     {"Z_AddPatrolRoute", Z_AddPatrolRoute}};
    // Each name in the table is registered with its function; several names share Z_Nothing.
    for (const auto& function : Functions)
        ZelkorScriptRegister(function.Name, function.Function);
}
