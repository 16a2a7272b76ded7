// A stand-in game program for the frame pixel tests: the test copies it beside the render driver, the .jxo importer
// and the game's data, and runs it there. It starts the engine, makes the game's viewport, builds a hilly terrain
// with crates standing on it, gives the level one sun key, lets the scene's fog close in from 60 units, and updates
// the scene and draws the engine's own frames as the game does; the last frame is saved as a screenshot before it
// is presented. It prints where probe points of the scene lie on the screen. Its one argument picks the level:
//   (none)     the sun of the engine's default key, the whole map seen;
//   east, west the sun low in the east and to the front, or in the west and behind, without the scene's fog;
//   unseen     as "east", but the player's side has seen only a far corner of the map;
//   water      as "east", with a pond beyond the crates and the level's sky box (the water's reflection is on).
#include "Zelkor/api/ZGameAPI.h"
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSunMorpher.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/sky/ZSkyBox.h"
#include "Zelkor/scene/water/ZWater.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include "Platform/Win/User/Window.h"
#include "tests/support/EngineHostFrame.h"

#include "tests/support/GlLeakCheck.h"
#include "tests/support/TestDevice.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr uint32_t Width = 320, Height = 240;
constexpr float CrateScale = 3.0f;
// Toward the light: the direction of the sun morpher's default key, which the level keeps.
const ZVector3 DefaultSun = ZVector3(-0.49f, 0.86f, 0.14f).Normalized();
const ZVector3 EastSun = ZVector3(0.7f, 0.5f, -0.5f).Normalized();
const ZVector3 WestSun = ZVector3(-0.7f, 0.5f, 0.5f).Normalized();

std::string Mode;

float GroundHeight(int x, int z) {
    const float dx = float(x - 50), dz = float(z - 170);
    return 25.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 25.0f * 25.0f)) + 1.5f * std::sin(float(x) * 0.1f) + 2.0f;
}

void PrintProbe(const char* name, const ZVector3& at) {
    ZVector3 point = at;
    const ZVector3 screen = Global->RenderWindow->Project(point, ZRenderDriver::ViewMatrix);
    std::printf("probe %s %d %d\n", name, int(screen.x), int(screen.y));
}

// A crate scaled up and standing on the ground, filed as scenery.
ZEntity* Crate(ZMesh* mesh, const ZTerrain& terrain, float x, float z) {
    auto* crate = new ZEntity(ENTID_ENTITY);
    mesh->AddRef();
    crate->AddChildren(mesh);
    ZMatrix4 place;
    place.m[0] = place.m[5] = place.m[10] = CrateScale;
    place.m[12] = x;
    place.m[13] = terrain.GetHeight(x, z);
    place.m[14] = z;
    crate->SetTransformation(place);
    if (ZBoundVolume* box = crate->GetBoundingVolume())
        box->Transform(place);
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

ZVector3 SunOfMode() {
    if (Mode == "east" || Mode == "unseen" || Mode == "water")
        return EastSun;
    return Mode == "west" ? WestSun : DefaultSun;
}

void RunScene(HWND window) {
    uint32_t id = 0;
    const int32_t made = ZelkorEngineCreateViewportWindow(u"Game", ZVT_GAME, window, &id);
    std::printf("viewport %d %u\n", made, id);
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
    if (Mode == "water")
        AddPond(scene);

    scene.SetFogColor(0xFFB0B0C0);
    scene.SetFogStart(60.0f);
    scene.EnableFog(Mode.empty());
    ZCamera* camera = Global->Camera;
    camera->SetPositionAndLookAt(ZVector3(128.0f, 45.0f, 50.0f), ZVector3(128.0f, 5.0f, 110.0f));
    ZelkorSetGameState(4);
    // The shadow map the scene samples is the one the frame before drew: the picture settles by the third frame.
    for (int frame = 0; frame < 4; ++frame) {
        scene.Update(0.02f, false);
        scene.CullGeometry(camera);
        const bool last = frame == 3;
        void (*shoot)() = +[] { std::printf("screenshot %d\n", ZelkorEngineScreenShot()); };
        std::printf("frame %d\n", ZelkorEngineRender(false, nullptr, last ? shoot : nullptr));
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
    PrintProbe("pond", PondCentre);
    const float bankX = PondCentre.x - PondWidth * 0.5f - 6.0f;
    PrintProbe("bank", ZVector3(bankX, terrain->GetHeight(bankX, PondCentre.z), PondCentre.z));
    ZelkorSetGameState(3);
    for (ZEntity* crate : crates)
        crate->Release();
    mesh->Release();
}

} // namespace

int main(int argc, char** argv) {
    Mode = argc > 1 ? argv[1] : "";
    return TestSupport::RunEngineHost(Width, Height, RunScene);
}
