// A stand-in game program for the terrain pixel test: the test copies it beside the render driver and the game's
// data and runs it there. It starts the engine, builds a hilly 256 x 256 terrain with the "Terrain" material,
// darkens it with a fog of war seen in the middle and explored in a corner, looks at it through a camera that hands
// its view to the render device, draws the blocks, saves a screenshot and prints where probe points of the scene
// lie on the screen.
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/lights/ZSun.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Win/User/Window.h"

#include "tests/support/EngineHostFrame.h"
#include "tests/support/GlLeakCheck.h"
#include "tests/support/TestDevice.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr uint32_t Width = 320, Height = 240;

// One round hill in the middle of a gently rolling plain.
float HillHeight(int x, int z) {
    const float dx = float(x - 128), dz = float(z - 128);
    const float hill = 40.0f * std::exp(-(dx * dx + dz * dz) / (2.0f * 30.0f * 30.0f));
    return hill + 2.0f * std::sin(float(x) * 0.1f) * std::cos(float(z) * 0.07f) + 3.0f;
}

void PrintProbe(const char* name, const ZTerrain& terrain, float x, float z) {
    const ZVector4 clip = ZRenderDriver::ProjectionView * ZVector4(x, terrain.GetHeight(x, z), z, 1.0f);
    std::printf("probe %s %d %d\n", name, int((clip.x / clip.w + 1.0f) * 0.5f * Width),
                int((1.0f - clip.y / clip.w) * 0.5f * Height));
}

void RunScene(HWND window) {
    ZTerrain* terrain = new ZTerrain(256, 256);
    for (int z = 0; z < 256; ++z)
        for (int x = 0; x < 256; ++x)
            terrain->ModifyTerrain(x, z, HillHeight(x, z));
    terrain->InvalidateTerrain();
    // The player's side sees the middle of the map now and has explored a patch in the far left corner; the rest
    // lies under the fog.
    ZFogOfWar::SetClipRect(ZRect(0, 0, 256, 256));
    ZFogOfWar* fog = terrain->GetFOW();
    fog->DrawCircle(128, 100, 75, ZFogOfWar::SeenNow, ZFogOfWar::SeenNow);
    fog->DrawCircle(40, 200, 25, ZFogOfWar::Explored, ZFogOfWar::Explored);
    terrain->UpdateFogAndMiniMap();
    const ZTexture* grass = terrain->GetTexture(0);
    std::printf("texture %d\n", grass && grass->GetCustomData());

    // The sun stands in the west and shines toward +x: the hill's western slope faces it, the eastern one turns
    // away. The engine's frame takes the sun into the shading before anything draws.
    ZMaterial* material = ZelkorMaterialFindByName(u"Terrain");
    ZShader* shader = material ? material->GetShader() : nullptr;
    std::printf("shader %d\n", shader && shader->GetHandle() && shader->GetTechnique(0));
    if (material)
        material->Release();
    Global->Sun->SetDirection(ZVector3(-0.8f, 0.6f, 0.0f));
    Global->Sun->SetDiffuse(ZColorRGB(0.8f, 0.8f, 0.8f));
    Global->Sun->SetAmbient(ZColorRGB(0.2f, 0.2f, 0.2f));
    Zelkor::PrepareFrameShading();

    ZCamera camera;
    camera.SetPositionAndLookAt({128.0f, 110.0f, -40.0f}, {128.0f, 0.0f, 110.0f});
    Global->Camera = &camera;
    ZGlobal::CurrentAspectC = float(Width) / float(Height);
    TestSupport::DrawHostFrame(window, [terrain, &camera] {
        ZRenderDriver* driver = Global->RenderDriver;
        driver->RenderBegin(nullptr);
        driver->Clear(true, ZColorRGB(0.0f, 0.0f, 1.0f));
        std::printf("view %d\n", Global->RenderDevice->SetViewTransform(&camera));
        std::printf("render %d\n", terrain->Render(Global->RenderDevice, nullptr));
        driver->RenderEnd();
    });
    int drawn = 0;
    for (uint32_t b = 0; b < ZTerrain::BlockCount; ++b)
        drawn += terrain->GetHiddenQuarters(b) != 15;
    std::printf("blocks %d\n", drawn);
    PrintProbe("sunny", *terrain, 100.0f, 128.0f);
    PrintProbe("shaded", *terrain, 156.0f, 128.0f);
    PrintProbe("plain", *terrain, 128.0f, 40.0f);
    PrintProbe("explored", *terrain, 40.0f, 200.0f);
    PrintProbe("unexplored", *terrain, 216.0f, 200.0f);
    Global->Camera = nullptr;
    terrain->Release();
}

} // namespace

int main() {
    return TestSupport::RunEngineHost(Width, Height, RunScene);
}
