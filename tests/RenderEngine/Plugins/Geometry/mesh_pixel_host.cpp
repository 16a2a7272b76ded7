// A stand-in game program for the mesh pixel tests: the test copies it beside the render driver, the importers
// and the game's data, and runs it there. It starts the engine, loads the models named on the command line (the
// .jxo crate and ground when none are named; the first is the crate) through the importers with their material and
// effect, draws them lit by a sun with a shadow, presents the frame, saves a screenshot, and prints where probe
// points of the scene lie on the screen. It then loads a broken effect and a broken model and prints what came
// back. With "--animated" it draws the animated scene of .x models instead.
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZMeshManager.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZShaderManager.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/api/ZelkorExports.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/Win/User/Window.h"

#include "tests/RenderEngine/Plugins/Geometry/animated_scene.h"
#include "tests/RenderEngine/Plugins/Geometry/host_view.h"
#include "tests/support/EngineHostFrame.h"
#include "tests/support/GlLeakCheck.h"
#include "tests/support/TestDevice.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sun shines down and towards +x and +z, so the crate's shadow falls on the ground beside it.
const HostView View{D3DXVECTOR3(8.0f, 9.0f, -10.0f),
                    D3DXVECTOR3(0.0f, 0.0f, 0.0f),
                    0.9f,
                    1.0f,
                    100.0f,
                    D3DXVECTOR3(0.5f, -1.0f, 0.3f),
                    20.0f,
                    24.0f};

void DrawScene(HWND window, ZMesh* const* meshes, int count) {
    DrawHostScene(window, View, [meshes, count] {
        for (int i = 0; i < count; ++i)
            meshes[i]->Render(ZRenderDriver::RenderDevice, nullptr);
    });
}

void RunScene(HWND window, const std::vector<std::u16string>& names) {
    ZClassFarm& farm = ZClassFarm::GetInstance();
    std::vector<ZMesh*> meshes;
    std::printf("models");
    for (const std::u16string& name : names) {
        meshes.push_back(static_cast<ZMesh*>(farm.GetObjectW(ZCLSID_MESH, name.c_str())));
        std::printf(" %d", meshes.back() != nullptr);
    }
    std::printf("\n");
    bool all = true;
    for (ZMesh* mesh : meshes)
        all = all && mesh;
    if (all) {
        ZMesh* crate = meshes.front();
        ZTexture* texture = crate->GetDiffuseTexture();
        ZShader* shader = crate->GetShader();
        std::printf("texture %d %u\n", texture && texture->GetCustomData(), texture ? texture->GetWidth() : 0);
        std::printf("shader %d\n", shader && shader->GetHandle() && shader->GetTechnique(0) && shader->GetTechnique(1));
        std::printf("upload");
        for (ZMesh* mesh : meshes)
            std::printf(" %d", mesh->Upload());
        std::printf("\n");
        SetHostSun(View, 0.25f, 0.75f);
        // The crate is drawn last.
        std::vector<ZMesh*> order(meshes.begin() + 1, meshes.end());
        order.push_back(crate);
        DrawScene(window, order.data(), int(order.size()));
        PrintHostProbe("top", D3DXVECTOR3(0.0f, 2.0f, 0.0f));
        PrintHostProbe("lit", D3DXVECTOR3(-5.0f, 0.0f, -5.0f));
        PrintHostProbe("shadow", D3DXVECTOR3(1.6f, 0.0f, 1.2f));
        PrintHostProbe("marker", D3DXVECTOR3(-4.0f, 0.3f, -1.3f));
    }
    for (ZMesh* mesh : meshes)
        if (mesh)
            mesh->Release();
}

void RunBroken() {
    ZClassFarm& farm = ZClassFarm::GetInstance();
    ZObject* shader = farm.GetObjectW(ZCLSID_SHADER, u"Broken");
    ZObject* model = farm.GetObjectW(ZCLSID_MESH, u"broken");
    std::printf("broken %d %d\n", shader != nullptr, model != nullptr);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::u16string> names;
    for (int i = 1; i < argc; ++i)
        names.emplace_back(std::u16string(argv[i], argv[i] + std::strlen(argv[i])));
    if (names.empty())
        names = {u"crate", u"ground"};
    TestSupport::NoteGlDrawing();
    HWND window = TestSupport::CreateHiddenWindow(HostWidth, HostHeight);
    const int32_t result = ZelkorEngineInit(window, false, nullptr, false, ZGlobal::APPLICATION_GAME);
    std::printf("init %d\n", result);
    const bool animated = names.size() == 1 && names[0] == u"--animated";
    if (result == 0 && animated) {
        RunAnimatedScene(window);
    } else if (result == 0) {
        RunScene(window, names);
        RunBroken();
    }
    ZelkorEngineRelease();
    DestroyWindow(window);
    return 0;
}
