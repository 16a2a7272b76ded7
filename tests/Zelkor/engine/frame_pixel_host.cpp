// A stand-in game program for the frame pixel tests: the test copies it beside the render driver, the .jxo importer
// and the game's data, and runs it there. It starts the engine, makes the game's viewport, builds a hilly terrain
// with crates standing on it, gives the level one sun key, lets the scene's fog close in from 60 units, and updates
// the scene and draws the engine's own frames as the game does; the last frame is saved as a screenshot before it
// is presented. It prints where probe points of the scene lie on the screen. Its one argument picks the level:
//   (none)     the sun of the engine's default key, the whole map seen;
//   east, west the sun low in the east and to the front, or in the west and behind, without the scene's fog;
//   unseen     as "east", but the player's side has seen only a far corner of the map;
//   water      as "east", with a pond beyond the crates, the level's sky box and, by the pond's south-eastern corner, a
//   row
//              of crates filed as the level's scenery and merged into the scene's render batches as the level load
//              merges them (cfg.dat says whether the water reflects).
//   river      as "east" on other ground, seen from closer by: a river across the map and a pond before it, each in
//              its bed with banks rising above its surface, as the level loader places water bodies, with the game's
//              bump map and the level's sky box (cfg.dat says whether the water reflects).
//   blast      as "east", with the game's explosion effect fired on the ground before the crates.
//   burst      as "east", with the rocket's hit (its explosion, without its sound) fired on the ground before the
//              crates and to their left on the screen, clear of them and their shadows; the last frame a third of a
//              second after it.
//   road       as "east", with a road under the first crate and a terrain decal under the second, laid as the level
//              load lays them (the ground's decals are drawn after the crates, over the device's 16-bit depth).
//   soldiers   as "east", with two of the roster's riflemen standing on the grass before the crates and the game's
//              in-game panel loaded after the GUI library took the device, drawn by the frame's interface step.
//   soldiersroad  as "soldiers", with a road under the first rifleman and a terrain decal under the second.
//   selected   as "east", with the first crate a unit of the local side selected through the scene just before
//              the last frame (its blink at its brightest).
//   shake      as "east", with the shell's hit (its explosion and the explosion's sound) fired on the ground before the
//              crates; the camera's place is printed after every frame.
//   farshake   as "shake", the hit far beyond the camera's hearing of it.
//   edge       the level "Edge.map" loaded as the game loads a level (its border band laid over the playable
//              rectangle's edge), seen from its river toward the map's western edge, where the river leaves the map.
//   ford       the level "Ford.map" loaded as the game loads a level, seen from where Last Stand's opening flight
//              waits over its ford, the camera still in that flight: the river's two bodies either side of the ford.
//   wrecks     the level "Wrecks.map" loaded as the game loads a level: three tanks, one left whole, one abandoned
//              by its crew and one destroyed by the damage rules (frame_pixel_wrecks.h).
//   fallen     the level "Fallen.map": a rifleman shot dead by the damage rules beside a living one, in play and
//              under the in-game menu (frame_pixel_fight.h).
//   firefight  the level "Firefight.map": a rifleman of each side fighting across the view (frame_pixel_fight.h).
//   underfire  the level "UnderFire.map": an enemy rifleman's corpse and an enemy tank's wreck under the player's fire
//              until past their fade time (frame_pixel_fight.h).
//   debug      on an 800 x 600 window, after a level change with an empty name (which resets the device's
//              viewport): shapes in the debug tool's cached instance (a magenta line in the world, a yellow
//              rectangle on the screen), the debug menu opened and walked with its keys to switch all the
//              terrain's grid lines on, then a frame of the menus; each of the two kinds of frame is saved.
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/files/ZTPath.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/batch/ZBatchManager.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/sky/ZSkyBox.h"
#include "Zelkor/scene/water/ZWater.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"

#include "Zelkor/engine/ZelkorLevelExports.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/debug/ZDebugTool.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/VirtualKeys.h"
#include "Platform/Win/User/Window.h"
#include "tests/support/EngineHostFrame.h"
#include "tests/Zelkor/engine/frame_pixel_fight.h"
#include "tests/Zelkor/engine/frame_pixel_soldiers.h"
#include "tests/Zelkor/engine/frame_pixel_wrecks.h"

#include "tests/support/GlLeakCheck.h"
#include "tests/support/SceneryModels.h"
#include "tests/support/TestDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Width = 320, Height = 240, DebugWidth = 800, DebugHeight = 600;
constexpr float CrateScale = 3.0f;
// Toward the light: the direction of the sun morpher's default key, which the level keeps.
const ZVector3 DefaultSun = ZVector3(-0.49f, 0.86f, 0.14f).Normalized();
const ZVector3 EastSun = ZVector3(0.7f, 0.5f, -0.5f).Normalized();
const ZVector3 WestSun = ZVector3(-0.7f, 0.5f, 0.5f).Normalized();

std::string Mode;

// The river's line across the map, the pond's middle, and the height of both surfaces.
constexpr float RiverZ = 140.0f, WaterLevel = 1.5f;
const ZVector3 SmallPond(132.0f, WaterLevel, 120.0f);

// Flat ground a little above the water's level, the river's bed along z = RiverZ and the pond's bowl sunk into it:
// their waterlines lie 6.8 units from the river's line and 8.3 from the pond's middle.
float RiverGround(int x, int z) {
    const float river = float(z) - RiverZ, px = float(x) - SmallPond.x, pz = float(z) - SmallPond.z;
    return 3.0f - 7.0f * std::exp(-river * river / 30.0f) - 6.0f * std::exp(-(px * px + pz * pz) / 50.0f);
}

float GroundHeight(int x, int z) {
    if (Mode == "river")
        return RiverGround(x, z);
    const float dx = float(x - 50), dz = float(z - 170);
    return 25.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 25.0f * 25.0f)) + 1.5f * std::sin(float(x) * 0.1f) + 2.0f;
}

// The game's camera at `eye` looking through `through`, at where that line meets the ground (it keeps its look-at
// point on the ground).
void LookAlong(ZCamera& camera, const ZTerrain& terrain, const ZVector3& eye, const ZVector3& through) {
    const ZVector3 step = (through - eye).Normalized() * 0.01f;
    ZVector3 at = eye;
    for (int i = 0; i < 100000 && at.y > terrain.GetHeight(at.x, at.z); ++i)
        at += step;
    camera.SetPositionAndLookAt(eye, ZVector3(at.x, terrain.GetHeight(at.x, at.z), at.z));
}

void PrintProbe(const char* name, const ZVector3& at) {
    ZVector3 point = at;
    const ZVector3 screen = Global->RenderWindow->Project(point, ZRenderDriver::ViewMatrix);
    std::printf("probe %s %d %d\n", name, int(screen.x), int(screen.y));
}

// Scales a crate up and stands it on the ground there, its box with it.
void StandOnGround(ZEntity& crate, const ZTerrain& terrain, float x, float z) {
    ZMatrix4 place;
    place.m[0] = place.m[5] = place.m[10] = CrateScale;
    place.m[12] = x;
    place.m[13] = terrain.GetHeight(x, z);
    place.m[14] = z;
    crate.SetTransformation(place);
    if (ZBoundVolume* box = crate.GetBoundingVolume())
        box->Transform(place);
}

// A crate scaled up and standing on the ground, filed as scenery.
ZEntity* Crate(ZMesh* mesh, const ZTerrain& terrain, float x, float z) {
    auto* crate = new ZEntity(ENTID_ENTITY);
    mesh->AddRef();
    crate->AddChildren(mesh);
    StandOnGround(*crate, terrain, x, z);
    ZQuadTreeStatic::InsertObject(crate);
    return crate;
}

// The pond: its middle, its surface's height and its sides.
const ZVector3 PondCentre(128.0f, 4.5f, 150.0f);
constexpr float PondWidth = 60.0f, PondLength = 40.0f;

// A pond as the level loader places one, and the level's sky box around the map, as the level load makes it.
void AddPond(ZSceneManager& scene) {
    auto* water = new ZWater;
    std::printf("water %d\n", water->Create(PondCentre, ZVector3(0.0f, 0.0f, 1.0f), PondWidth, PondLength, 0, 0,
                                            u"water_bump.dds", 4.0f, 40.0f, 0.7f, ZColorRGB(0.1f, 0.3f, 0.4f)));
    scene.AddObject(water);
    water->Release();
    scene.GetSkyBox().Load(ZVector3(128.0f, -300.0f, 128.0f), 800.0f);
}

// The river and the pond of the "river" mode as the level loader places water bodies: the rectangles hold their beds,
// their edges on the banks. The pond's bump map repeats every ten units; the level's sky box around the map.
constexpr float RiverLength = 255.0f, RiverWidth = 26.0f, SmallPondSide = 28.0f;

void AddRiverAndPond(ZSceneManager& scene) {
    const struct {
        ZVector3 Centre;
        float Width, Length;
    } bodies[] = {{ZVector3(127.5f, WaterLevel, RiverZ), RiverLength, RiverWidth},
                  {SmallPond, SmallPondSide, SmallPondSide}};
    for (const auto& body : bodies) {
        auto* water = new ZWater;
        std::printf("water %d\n", water->Create(body.Centre, ZVector3(0.0f, 0.0f, 1.0f), body.Width, body.Length, 0, 0,
                                                u"water_bump.dds", std::max(body.Width, body.Length) / 10.0f, 120.0f,
                                                0.85f, ZColorRGB(0.12f, 0.3f, 0.55f)));
        scene.AddObject(water);
        water->Release();
    }
    scene.GetSkyBox().Load(ZVector3(128.0f, -300.0f, 128.0f), 800.0f);
}

// The scenery row by the pond's south-eastern corner: its first crate's place and the step to the next.
constexpr float GroveX = 166.0f, GroveZ = 104.0f, GroveStep = 10.0f;
constexpr int GroveCrates = 3;

// Crates filed as scenery (general entities whose one state holds the crate), scaled up and standing on the ground,
// merged into render batches.
void AddGrove(ZSceneManager& scene, ZMesh* mesh, const ZTerrain& terrain) {
    for (int i = 0; i < GroveCrates; ++i) {
        const float x = GroveX, z = GroveZ + GroveStep * float(i);
        mesh->AddRef();
        ZGeneralEntity* entity = TestSupport::SceneryEntity(mesh, false, ZVector3(x, terrain.GetHeight(x, z), z),
                                                            ZVector3(0.0f, 0.0f, 1.0f), uint32_t(100 + i));
        StandOnGround(*entity, terrain, x, z);
        scene.AddObject(entity);
        entity->Release();
    }
    scene.BatchFoliage();
    std::printf("batches %d\n", scene.GetBatchManager().StaticBatchCount());
}

// Where the explosion goes off, on the ground; where the rocket's hit of the "burst" mode does.
constexpr float BlastX = 128.0f, BlastZ = 100.0f;
constexpr float BurstX = 146.0f, BurstZ = 82.0f;

// The explosion the game fires where a unit is destroyed, with its flash of light.
void FireExplosion(const ZTerrain& terrain) {
    ZObject* found = ZClassFarm::GetInstance().GetObjectW(ZCLSID_PARTICLESYSTEM, u"exp_effect_1");
    std::printf("explosion %d\n", found != nullptr);
    if (!found)
        return;
    ZEffectManager::GetInstance().Fire(static_cast<ZParticleSystem*>(found),
                                       ZVector3(BlastX, terrain.GetHeight(BlastX, BlastZ), BlastZ));
    found->Release();
}

// A road through the first crate's place and a terrain decal under the second's, in the decal manager's list as the
// level load files them.
void LayRoadAndDecal() {
    ZObject* found = ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, u"Terrain/road_asfalt_01.dds");
    auto* surface = dynamic_cast<ZTexture*>(found);
    std::printf("roadtexture %d\n", surface != nullptr);
    auto road = std::make_unique<ZRoad>();
    for (const ZVector3 p : {ZVector3(100.0f, 0.0f, 90.0f), ZVector3(140.0f, 0.0f, 90.0f)})
        road->AddInPoint(p);
    road->Update();
    auto decal = std::make_unique<ZTerrainDecal>(ZVector3(130.0f, 0.0f, 90.0f), ZVector3(142.0f, 0.0f, 102.0f), surface,
                                                 nullptr, false, ZTDO_ALIGNED);
    decal->Update();
    std::printf("decals %d %d\n", int(road->HasBuffers()), int(decal->HasBuffers()));
    ZDecalManager::GetInstance().AddTDecal(std::move(road));
    ZDecalManager::GetInstance().AddTDecal(std::move(decal));
    ZDecalManager::GetInstance().SetPriorities();
    if (surface)
        surface->Release();
}

// The crate made a unit of the local side and selected as a click on it selects it.
void SelectAsUnit(ZSceneManager& scene, ZEntity& crate) {
    crate.SetObjID((uint32_t(scene.GetLocalPlayerNumber()) << 9) | ZCLSID_ENTITY);
    crate.FlagEnable(ZEF_UNIT | ZEF_VISIBLE);
    scene.Select(&crate, false);
    std::printf("selected %d\n", scene.SelectionCount());
}

// The rocket's hit as a weapon fires it where its shell lands: the explosion, its smoke and its sound.
void FireHit(const ZTerrain& terrain, float x, float z) {
    ZObject* found = ZClassFarm::GetInstance().GetObjectW(ZCLSID_PARTICLESYSTEM, u"hit_rocket");
    std::printf("hit %d\n", found != nullptr);
    if (!found)
        return;
    ZEffectManager::GetInstance().Fire(static_cast<ZParticleSystem*>(found), ZVector3(x, terrain.GetHeight(x, z), z));
    found->Release();
}

ZVector3 SunOfMode() {
    if (Mode == "east" || Mode == "unseen" || Mode == "water" || Mode == "river" || Mode == "blast" || Mode == "road" ||
        Mode == "selected" || Mode == "shake" || Mode == "farshake" || Mode == "soldiers" || Mode == "soldiersroad" ||
        Mode == "burst")
        return EastSun;
    return Mode == "west" ? WestSun : DefaultSun;
}

// The level change resets the device's viewport to the whole window, depth 0.1 to 1.
void ChangeLevel() {
    std::printf("load %d\n", ZelkorEngineLoadLevel(u"", false));
    D3DVIEWPORT9 viewport{};
    ZRenderDevice::Device->GetViewport(&viewport);
    std::printf("deviceviewport %u %u %u %u %d\n", unsigned(viewport.X), unsigned(viewport.Y), unsigned(viewport.Width),
                unsigned(viewport.Height), int(std::lround(viewport.MinZ * 10.0f)));
}

// Shapes that stay over the frames: the cached instance keeps them.
void RecordShapes() {
    ZDebugTool::Cached(true);
    ZDebugTool& tool = ZDebugTool::GetInstance();
    tool.SetUntransformedMode();
    tool.Line(ZVector3(110.0f, 20.0f, 80.0f), ZVector3(146.0f, 20.0f, 80.0f), ZDebugTool::Magenta);
    tool.SetTransformedMode();
    tool.Rect(ZVector2(20.0f, 20.0f), ZVector2(60.0f, 50.0f), ZDebugTool::Yellow);
    ZDebugTool::Cached(false);
}

// The game's frames while the debug menu's keys are pressed one at a time: F11 opens it, keypad 5 enters the
// terrain's list, 2 moves to "Grid lines, all" and 5 switches them on. Each key is down for one frame.
void WalkDebugMenu(ZSceneManager& scene, ZCamera* camera) {
    for (const int key : {VK_F11, VK_NUMPAD5, VK_NUMPAD2, VK_NUMPAD5}) {
        for (const bool down : {true, false}) {
            Win::Detail::SetKeyDown(key, down);
            scene.Update(0.02f, false);
            scene.CullGeometry(camera);
            std::printf("frame %d\n", ZelkorEngineRender(false, nullptr, nullptr));
        }
    }
    std::printf("gridlines %d\n", int(scene.GetMap()->GetGridLines()));
}

// The "edge" level's river: its line, its surface's height, and the band's outer line, a sample outside the playable
// rectangle that lies 8 samples in from the terrain's edge.
constexpr float EdgeRiverZ = 64.0f, EdgeSurface = -1.0f, BandOuterLine = 7.0f;

// The frames of the "edge" level, looking west along its river to the map's edge.
void ShowTheRiverAtTheMapsEdge() {
    const ZTPath* levels = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_LEVELS);
    const std::u16string level = std::u16string(levels ? levels->GetPath() : u"") + u"Edge.map";
    std::printf("load %d\n", ZelkorEngineLoadLevel(level.c_str(), false));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZCamera* camera = Global->Camera;
    camera->SetPositionAndLookAt(ZVector3(36.0f, 20.0f, EdgeRiverZ), ZVector3(10.0f, EdgeSurface, EdgeRiverZ));
    ZelkorSetGameState(4);
    for (int frame = 0; frame < 4; ++frame) {
        scene.Update(0.02f, false);
        scene.CullGeometry(camera);
        void (*shoot)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
        std::printf("frame %d\n", ZelkorEngineRender(false, nullptr, frame == 3 ? shoot : nullptr));
    }
    const ZTerrain* terrain = scene.GetMap();
    // The water under the band's full colour, a sample and a half inside its outer line, and the ground beside it
    // there; the open water nearer the camera; the river's line beyond the band's outer line.
    const float band = BandOuterLine + 1.5f, bank = EdgeRiverZ - 16.0f;
    PrintProbe("bandwater", ZVector3(band, EdgeSurface, EdgeRiverZ));
    PrintProbe("bandground", ZVector3(band, terrain->GetHeight(band, bank), bank));
    PrintProbe("openwater", ZVector3(18.0f, EdgeSurface, EdgeRiverZ));
    PrintProbe("beyond", ZVector3(BandOuterLine - 4.0f, EdgeSurface, EdgeRiverZ));
    ZelkorSetGameState(3);
}

// The "ford" level's river line, its surface's height, the ford's line across it and the view over the ford.
constexpr float FordRiverZ = 65.0f, FordSurface = -1.0f, FordX = 128.0f;
const ZVector3 FordEye(FordX, 51.0f, 38.0f), FordTarget(FordX, 0.0f, 78.0f);

// The frames of the "ford" level: the camera set over the ford and sent on a flight that waits there, as a mission's
// opening view flies; the river's line either side of the ford, from 10 to 28 units off it, clear of its ramps.
void ShowTheFordInFlight() {
    const ZTPath* levels = ZSingleton<ZFileSystem>::GetInstance().GetPath(ZFSP_LEVELS);
    const std::u16string level = std::u16string(levels ? levels->GetPath() : u"") + u"Ford.map";
    std::printf("load %d\n", ZelkorEngineLoadLevel(level.c_str(), false));
    ZSceneManager& scene = ZSceneManager::GetInstance();
    ZCamera* camera = Global->Camera;
    camera->SetPositionAndLookAt(FordEye, FordTarget);
    camera->MoveTo(FordEye, FordTarget, 60.0f, true);
    ZelkorSetGameState(4);
    for (int frame = 0; frame < 4; ++frame) {
        scene.Update(0.02f, false);
        scene.CullGeometry(camera);
        void (*shoot)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
        std::printf("frame %d\n", ZelkorEngineRender(false, nullptr, frame == 3 ? shoot : nullptr));
    }
    std::printf("flying %d\n", int(camera->IsMoving()));
    PrintProbe("westnear", ZVector3(FordX + 10.0f, FordSurface, FordRiverZ));
    PrintProbe("westfar", ZVector3(FordX + 28.0f, FordSurface, FordRiverZ));
    PrintProbe("eastnear", ZVector3(FordX - 10.0f, FordSurface, FordRiverZ));
    PrintProbe("eastfar", ZVector3(FordX - 28.0f, FordSurface, FordRiverZ));
    ZelkorSetGameState(3);
}

void RunScene(HWND window) {
    uint32_t id = 0;
    const int32_t made = ZelkorEngineCreateViewportWindow(u"Game", ZVT_GAME, window, &id);
    std::printf("viewport %d %u\n", made, id);
    if (Mode == "edge") {
        ShowTheRiverAtTheMapsEdge();
        return;
    }
    if (Mode == "ford") {
        ShowTheFordInFlight();
        return;
    }
    if (Mode == "wrecks") {
        FrameWrecks::Show(PrintProbe);
        return;
    }
    if (Mode == "fallen") {
        FrameFight::ShowTheFallen(PrintProbe);
        return;
    }
    if (Mode == "firefight") {
        FrameFight::ShowAFirefight(PrintProbe);
        return;
    }
    if (Mode == "underfire") {
        FrameFight::ShowTheFallenUnderFire(PrintProbe);
        return;
    }
    if (Mode == "debug")
        ChangeLevel();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    auto* terrain = new ZTerrain(256, 256);
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 256; ++x)
            terrain->ModifyTerrain(x, z, GroundHeight(x, z));
    terrain->InvalidateTerrain();
    // The player's side sees the whole map, so that the fog of war leaves the ground as it is; or only a far
    // corner of it.
    ZFogOfWar::SetClipRect(ZRect(0, 0, 256, 256));
    if (Mode == "unseen")
        terrain->GetFOW()->DrawCircle(230, 230, 20, ZFogOfWar::SeenNow, ZFogOfWar::SeenNow);
    else
        terrain->GetFOW()->DrawCircle(128, 128, 200, ZFogOfWar::SeenNow, ZFogOfWar::SeenNow);
    terrain->UpdateFogAndMiniMap();
    scene.AddObject(terrain);
    terrain->Release();
    const ZVector3 sun = SunOfMode();
    ZSunMorpher& morpher = ZSunMorpher::GetInstance();
    if (!Mode.empty())
        morpher.UpdateValue(0, 0.0f, sun, ZColorRGB(0.25f, 0.25f, 0.25f), ZColorRGB(0.8f, 0.8f, 0.8f));

    auto* mesh = static_cast<ZMesh*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_MESH, u"crate"));
    std::printf("model %d\n", mesh != nullptr);
    if (!mesh)
        return;
    mesh->Upload();
    std::vector<ZEntity*> crates = {Crate(mesh, *terrain, 120.0f, 90.0f), Crate(mesh, *terrain, 136.0f, 96.0f),
                                    Crate(mesh, *terrain, 112.0f, 110.0f)};
    if (Mode == "water") {
        AddPond(scene);
        AddGrove(scene, mesh, *terrain);
    }
    if (Mode == "river")
        AddRiverAndPond(scene);
    if (Mode == "road")
        LayRoadAndDecal();
    // The particles' sprites draw through the batch manager's buffers, which a level load makes.
    if (Mode == "burst")
        scene.GetBatchManager().Init();
    const bool soldiers = Mode == "soldiers" || Mode == "soldiersroad";
    std::vector<ZEntity*> riflemen;
    std::unique_ptr<FrameSoldiers::GamePanel> panel;
    if (soldiers) {
        riflemen = FrameSoldiers::Stand(*terrain);
        panel = std::make_unique<FrameSoldiers::GamePanel>(window, int(Width), int(Height));
    }
    if (Mode == "soldiersroad")
        FrameSoldiers::LayRoadAndDecal();

    scene.SetFogColor(0xFFB0B0C0);
    scene.SetFogStart(60.0f);
    scene.EnableFog(Mode.empty());
    ZCamera* camera = Global->Camera;
    if (Mode == "river")
        camera->SetPositionAndLookAt(ZVector3(128.0f, 24.0f, 98.0f), ZVector3(124.0f, 0.0f, 130.0f));
    else
        LookAlong(*camera, *terrain, ZVector3(128.0f, 45.0f, 50.0f), ZVector3(128.0f, 5.0f, 110.0f));
    ZelkorSetGameState(4);
    if (Mode == "debug") {
        RecordShapes();
        WalkDebugMenu(scene, camera);
    }
    // The shadow map the scene samples is the one the frame before drew: the picture settles by the third frame.
    const bool shaking = Mode == "shake" || Mode == "farshake";
    const int frames = shaking ? 12 : Mode == "burst" ? 16 : 4;
    for (int frame = 0; frame < frames; ++frame) {
        scene.Update(0.02f, false);
        scene.CullGeometry(camera);
        if (Mode == "blast" && frame == 0)
            FireExplosion(*terrain);
        if (Mode == "selected" && frame == frames - 1)
            SelectAsUnit(scene, *crates.front());
        if (shaking && frame == 0)
            FireHit(*terrain, Mode == "shake" ? BlastX : 250.0f, Mode == "shake" ? BlastZ : 250.0f);
        if (Mode == "burst" && frame == 0)
            FireHit(*terrain, BurstX, BurstZ);
        const bool last = frame == frames - 1;
        void (*shoot)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
        std::printf("frame %d\n", ZelkorEngineRender(false, nullptr, last ? shoot : nullptr));
        if (shaking)
            std::printf("camera %d %.3f %.3f %.3f\n", frame, camera->GetPosition().x, camera->GetPosition().y,
                        camera->GetPosition().z);
    }
    std::printf("visible %d\n", scene.VisibleNodeCountStatic());
    const ZVector3 crateTop(120.0f, terrain->GetHeight(120.0f, 90.0f) + 2.0f * CrateScale, 90.0f);
    PrintProbe("crate", crateTop);
    // Beside the crate, away from the sun the ground is in its shadow, toward it lit.
    const ZVector3 away = ZVector3(sun.x, 0.0f, sun.z).Normalized() * -5.0f;
    const float sx = 120.0f + away.x, sz = 90.0f + away.z;
    PrintProbe("shadow", ZVector3(sx, terrain->GetHeight(sx, sz), sz));
    const float lx = 120.0f - away.x * 1.3f, lz = 90.0f - away.z * 1.3f;
    PrintProbe("lit", ZVector3(lx, terrain->GetHeight(lx, lz), lz));
    PrintProbe("near", ZVector3(128.0f, terrain->GetHeight(128.0f, 84.0f), 84.0f));
    PrintProbe("far", ZVector3(128.0f, terrain->GetHeight(128.0f, 215.0f), 215.0f));
    // The middle of the crate's face toward the camera, and the hill's eastern slope.
    PrintProbe("front", ZVector3(120.0f, terrain->GetHeight(120.0f, 90.0f) + CrateScale, 90.0f - CrateScale - 0.05f));
    PrintProbe("slope", ZVector3(72.0f, terrain->GetHeight(72.0f, 170.0f), 170.0f));
    // The second crate's face toward the camera, low and in the middle, and the road beside the first crate.
    PrintProbe("front2",
               ZVector3(136.0f, terrain->GetHeight(136.0f, 96.0f) + CrateScale * 0.5f, 96.0f - CrateScale - 0.05f));
    PrintProbe("frontlow",
               ZVector3(120.0f, terrain->GetHeight(120.0f, 90.0f) + CrateScale * 0.5f, 90.0f - CrateScale - 0.05f));
    PrintProbe("road", ZVector3(106.0f, terrain->GetHeight(106.0f, 90.0f), 90.0f));
    PrintProbe("pond", PondCentre);
    const float bankX = PondCentre.x - PondWidth * 0.5f - 6.0f;
    PrintProbe("bank", ZVector3(bankX, terrain->GetHeight(bankX, PondCentre.z), PondCentre.z));
    const float glowX = BlastX + 5.0f;
    PrintProbe("glow", ZVector3(glowX, terrain->GetHeight(glowX, BlastZ), BlastZ));
    PrintProbe("burst", ZVector3(BurstX, terrain->GetHeight(BurstX, BurstZ), BurstZ));
    std::printf("running %d\n", ZEffectManager::GetInstance().GetRunningCount());
    const float groveZ = GroveZ + GroveStep;
    PrintProbe("grove", ZVector3(GroveX, terrain->GetHeight(GroveX, groveZ) + CrateScale, groveZ - CrateScale - 0.05f));
    if (soldiers) {
        using namespace FrameSoldiers;
        PrintProbe("rifleman1", Chest(*terrain, RoadX, GroundZ));
        PrintProbe("rifleman2", Chest(*terrain, DecalX, GroundZ));
        // The road beyond the first soldier, the decal beside the second, clear of their bodies.
        PrintProbe("roadbeside",
                   ZVector3(RoadX + 3.0f, terrain->GetHeight(RoadX + 3.0f, GroundZ + 8.0f), GroundZ + 8.0f));
        PrintProbe("decalbeside",
                   ZVector3(DecalX - 4.0f, terrain->GetHeight(DecalX - 4.0f, GroundZ - 2.0f), GroundZ - 2.0f));
    }
    if (Mode == "river") {
        // The river's middle line from x = 116 to 136 and the pond's from 5 units east to 5 west of its middle (the
        // screen's right is west), the banks above the surface inside the water's rectangles.
        PrintProbe("riverleft", ZVector3(136.0f, WaterLevel, RiverZ));
        PrintProbe("riverright", ZVector3(116.0f, WaterLevel, RiverZ));
        PrintProbe("riverbank", ZVector3(128.0f, terrain->GetHeight(128.0f, RiverZ - 11.0f), RiverZ - 11.0f));
        PrintProbe("smallpondleft", SmallPond + ZVector3(5.0f, 0.0f, 0.0f));
        PrintProbe("smallpondright", SmallPond - ZVector3(5.0f, 0.0f, 0.0f));
        const float bankX = SmallPond.x + 11.0f;
        PrintProbe("smallpondbank", ZVector3(bankX, terrain->GetHeight(bankX, SmallPond.z), SmallPond.z));
    }
    if (Mode == "debug") {
        PrintProbe("line", ZVector3(128.0f, 20.0f, 80.0f));
        PrintProbe("grid", ZVector3(128.0f, terrain->GetHeight(128.0f, 88.0f), 88.0f));
    }
    ZelkorSetGameState(3);
    if (Mode == "debug") {
        std::printf("menuframe %d\n", ZelkorEngineRender(false, nullptr, nullptr));
        std::printf("menushot %d\n", ZelkorEngineScreenShot());
    }
    for (ZEntity* crate : crates)
        crate->Release();
    for (ZEntity* rifleman : riflemen)
        rifleman->Release();
    mesh->Release();
}

} // namespace

int main(int argc, char** argv) {
    Mode = argc > 1 ? argv[1] : "";
    const bool debug = Mode == "debug";
    return TestSupport::RunEngineHost(debug ? DebugWidth : Width, debug ? DebugHeight : Height, RunScene);
}
