// Mesh upload and drawing against a stand-in render device that records what the mesh asks of it, with our
// effects compiled on a Direct3D device.
#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZAnimatedMesh.h"
#include "Zelkor/core/render/ZAnimatedMeshAllocator.h"
#include "Zelkor/core/render/ZFrameShading.h"
#include "Zelkor/core/render/ZMaterial.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZShader.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/core/render/ZTextureManager.h"

#include "tools/content/art/DdsWriter.h"
#include "tools/content/models/XFileModels.h"
#include "tests/support/ScratchFolder.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/game/ZScript.h"

#include "tests/support/GlLeakCheck.h"
#include "tests/support/StubRenderDevice.h"
#include "tests/support/StubRenderDriver.h"
#include "tests/support/TestDevice.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/D3DX9/Animation/D3DX9Anim.h"
#include "Platform/D3DX9/D3DX9Effect.h"
#include "Platform/D3DX9/D3DX9Mesh.h"
#include "Platform/Win/WideString.h"
#include "Platform/Win/User/Window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sstream>
#include <vector>

namespace {

// Effects are D3DX effects, begun without running their passes; draws from memory are recorded.
class RecordingDevice : public TestSupport::StubRenderDevice {
public:
    struct Draw {
        uint32_t Vertices, Triangles, Stride, Format;
        std::vector<uint8_t> VertexBytes;
        void* Technique;
        // The values of the effect's float parameters named in `Watched` as the draw found them.
        std::map<std::string, std::vector<float>> Values;
        // The textures the effect's parameters held.
        std::set<IDirect3DBaseTexture9*> Textures;
    };

    using StubRenderDevice::StubRenderDevice;

    int32_t SetEffectTechnique(void* effect, void* technique) override {
        Technique = technique;
        Effect = static_cast<ID3DXEffect*>(effect);
        return StubRenderDevice::SetEffectTechnique(effect, technique);
    }
    uint32_t BeginEffect(void*) override { return 1; }
    int32_t BeginEffectPass(void*, uint32_t) override { return 0; }
    int32_t EndEffectPass(void*) override { return 0; }
    int32_t CommitChanges(void*) override { return 0; }
    int32_t EndEffect(void*) override { return 0; }
    int32_t RenderIndexedArrayFVF(ZPRIMITIVE_TYPE, uint32_t vertexCount, uint32_t triangles, const void* vertices,
                                  uint32_t stride, const void*, ZIDXSIZE, uint32_t format) override {
        const uint8_t* bytes = static_cast<const uint8_t*>(vertices);
        Draws.push_back({vertexCount,
                         triangles,
                         stride,
                         format,
                         std::vector<uint8_t>(bytes, bytes + size_t(vertexCount) * stride),
                         Technique,
                         {},
                         {}});
        for (const auto& [name, size] : Watched) {
            std::vector<float> value(size);
            if (Effect && Effect->GetValue(Effect->GetParameterByName(nullptr, name.c_str()), value.data(),
                                           UINT(size * sizeof(float))) == D3D_OK)
                Draws.back().Values[name] = value;
        }
        RecordTextures(Draws.back());
        return 0;
    }

    std::vector<Draw> Draws;
    void* Technique = nullptr;
    ID3DXEffect* Effect = nullptr;
    std::map<std::string, size_t> Watched;

private:
    // The effect's texture parameters as its first pass binds them to the device's samplers.
    void RecordTextures(Draw& draw) {
        UINT passes = 0;
        if (!Effect || Effect->Begin(&passes, 0) != D3D_OK)
            return;
        if (passes > 0 && Effect->BeginPass(0) == D3D_OK) {
            for (DWORD stage = 0; stage < 8; ++stage) {
                IDirect3DBaseTexture9* bound = nullptr;
                if (D3D->GetTexture(stage, &bound) == D3D_OK && bound) {
                    draw.Textures.insert(bound);
                    bound->Release();
                }
            }
            Effect->EndPass();
        }
        Effect->End();
    }
};

// A driver of 2.0 shaders that holds a specular look-up texture.
class SpecularDriver : public StubRenderDriver {
public:
    int32_t Support20Shaders() override { return 1; }
    IDirect3DTexture9* GetSpecularLookup() override { return Lookup; }
    IDirect3DTexture9* Lookup = nullptr;
};

// The engine's global object with that driver and specular maps on, for as long as it lives.
struct SpecularEngine {
    explicit SpecularEngine(IDirect3DDevice9* device) {
        device->CreateTexture(4, 4, 1, 0, D3DFMT_L8, D3DPOOL_MANAGED, &Driver.Lookup, nullptr);
        Engine.RenderDriver = &Driver;
        Global = &Engine;
        ZConfig().Specular = true;
    }
    ~SpecularEngine() {
        ZConfig().Specular = false;
        Global = nullptr;
        Engine.RenderDriver = nullptr;
        if (Driver.Lookup)
            Driver.Lookup->Release();
    }
    SpecularDriver Driver;
    ZGlobal Engine;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MeshRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::NoteGlDrawing();
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        Window = TestSupport::CreateHiddenWindow(64, 64);
        D3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(D3D, nullptr);
        D3DPRESENT_PARAMETERS parameters = TestSupport::WindowedParameters(64, 64, Window);
        ASSERT_EQ(
            D3D->CreateDevice(0, D3DDEVTYPE_HAL, Window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &Device3D),
            D3D_OK);
        Device = new RecordingDevice(Device3D);
        ZRenderDriver::RenderDevice = Device;
        ZRenderDevice::Device = Device3D;
    }
    void TearDown() override {
        ZRenderDevice::Device = nullptr;
        ZRenderDriver::RenderDevice = nullptr;
        delete Device;
        if (Device3D)
            Device3D->Release();
        if (D3D)
            D3D->Release();
        if (Window)
            DestroyWindow(Window);
    }

    // A shader compiled from one of our mesh effect files.
    ZShader* DefaultShader(const std::string& file = "Default20.fx") {
        ZShader* shader = new ZShader();
        std::string source = ReadFile(std::string(GAME_SHADER_DIR) + "/" + file);
        shader->LoadFromMemory(source.data(), int32_t(source.size()));
        EXPECT_EQ(shader->Upload(), 0) << file << Device->Errors;
        return shader;
    }

    // A quad of two triangles with outward normals (0, 1, 0) and a material with the shader.
    ZMesh* Quad(ZShader* shader, bool singleSet) {
        ZMesh* mesh = new ZMesh();
        mesh->SetSingleUVSet(singleSet);
        const float points[] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1};
        const float normals[] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
        const uint16_t indices[] = {0, 2, 1, 0, 3, 2};
        EXPECT_EQ(mesh->AddVertices(points, 4, 0, ZVS_XYZ), 0);
        EXPECT_EQ(mesh->SetNormals(normals, 4, 0, ZVS_XYZ, false), 0);
        EXPECT_EQ(mesh->AddTriangles(indices, 2, ZIDX_16, 0, false), 0);
        if (shader) {
            ZMaterial* material = new ZMaterial();
            material->SetShader(shader);
            mesh->SetMaterial(material);
        }
        return mesh;
    }

    HWND Window = nullptr;
    IDirect3D9* D3D = nullptr;
    IDirect3DDevice9* Device3D = nullptr;
    RecordingDevice* Device = nullptr;
};

TEST_F(MeshRenderTest, ShaderFindsItsTechniquesAndParametersOrFailsCleanly) {
    ZShader* shader = DefaultShader();
    ASSERT_NE(shader->GetHandle(), nullptr);
    for (uint32_t n = 0; n <= 8; ++n)
        EXPECT_NE(shader->GetTechnique(n), nullptr) << n;
    EXPECT_EQ(shader->GetTechnique(9), nullptr);
    EXPECT_NE(shader->GetShaderHandle(ZSH_WORLDMATRIX), nullptr);
    EXPECT_NE(shader->GetShaderHandle(ZSH_SHADOWTEXTURE), nullptr);
    EXPECT_EQ(shader->GetShaderHandle(ZSH_REFLCUBE), nullptr) << "not in the mesh effect";

    for (const char* level : {"11", "14", "20", "11nv", "20nv"})
        for (const char* variant : {"", "dl"})
            DefaultShader(std::string("Default") + level + variant + ".fx")->Release();
    DefaultShader("Default20sf.fx")->Release();
    DefaultShader("Default20sfdl.fx")->Release();

    ZShader copy(*shader);
    EXPECT_NE(copy.GetHandle(), nullptr);
    EXPECT_NE(copy.GetHandle(), shader->GetHandle()) << "a copy compiles an effect of its own";
    shader->Release();

    ZShader broken;
    const char text[] = "technique Technique0\npass P0\nvertex Missing\n";
    broken.LoadFromMemory(text, int32_t(sizeof text - 1));
    EXPECT_NE(broken.Upload(), 0);
    EXPECT_EQ(broken.GetHandle(), nullptr);
    EXPECT_EQ(broken.GetTechnique(0), nullptr);
}

TEST_F(MeshRenderTest, UploadCopiesRealStridesWithNormalsNegated) {
    ZShader* shader = DefaultShader();
    struct Case {
        bool Single, Bump;
        DWORD Stride, NormalAt;
    };
    for (const Case& c :
         {Case{true, false, 32, 12}, Case{false, false, 40, 12}, Case{true, true, 56, 36}, Case{false, true, 64, 36}}) {
        ZMesh* mesh = Quad(shader, c.Single);
        if (c.Bump) {
            ZTexture* bump = new ZTexture();
            mesh->GetMaterial()->SetTexture(ZTT_BUMP, bump);
            bump->Release();
        }
        ASSERT_EQ(mesh->Upload(), 0);
        ASSERT_TRUE(mesh->IsUploaded());
        ID3DXMesh* uploaded = mesh->GetUploadedMesh();
        EXPECT_EQ(mesh->Upload(), 0) << "once";
        EXPECT_EQ(mesh->GetUploadedMesh(), uploaded);
        EXPECT_EQ(uploaded->GetNumBytesPerVertex(), c.Stride);
        EXPECT_EQ(uploaded->GetNumFaces(), 2u);
        if (!c.Bump) {
            EXPECT_EQ(uploaded->GetFVF(), c.Single ? 0x112u : 0x212u);
        }
        void* vertices = nullptr;
        ASSERT_EQ(uploaded->LockVertexBuffer(0, &vertices), D3D_OK);
        float normal[3];
        std::memcpy(normal, static_cast<uint8_t*>(vertices) + 3 * c.Stride + c.NormalAt, sizeof normal);
        uploaded->UnlockVertexBuffer();
        EXPECT_EQ(normal[1], -1.0f);

        const size_t draws = Device->Draws.size();
        ASSERT_EQ(mesh->Render(Device, nullptr), 0);
        EXPECT_EQ(Device->Draws.size(), draws) << "the uploaded mesh draws itself";
        EXPECT_EQ(Device->Technique, shader->GetTechnique(c.Bump ? 3 : 1));
        mesh->Release();
    }
    shader->Release();
}

TEST_F(MeshRenderTest, DrawsFromMemoryAtTheRealStrideAndPicksTechniques) {
    ZShader* shader = DefaultShader();
    ZMesh* mesh = Quad(shader, false);
    ASSERT_EQ(mesh->Render(Device, nullptr), 0);
    EXPECT_EQ(Device->Draws.back().Stride, 40u) << "no 32-byte step over 40-byte vertices";
    EXPECT_EQ(Device->Draws.back().Format, 0x85u);

    ZRenderDevice::ShadowMappingInProgress = 1;
    ASSERT_EQ(mesh->Render(Device, nullptr), 0);
    EXPECT_EQ(Device->Draws.back().Technique, shader->GetTechnique(0));
    mesh->SetFoliage(true);
    ASSERT_EQ(mesh->Render(Device, nullptr), 0);
    EXPECT_EQ(Device->Draws.back().Technique, shader->GetTechnique(6));
    ZRenderDevice::ShadowMappingInProgress = 0;
    ASSERT_EQ(mesh->Render(Device, nullptr), 0);
    EXPECT_EQ(Device->Draws.back().Technique, shader->GetTechnique(5));

    ZTexture* bump = new ZTexture();
    mesh->GetMaterial()->SetTexture(ZTT_BUMP, bump);
    bump->Release();
    EXPECT_EQ(mesh->TechniqueNumber(false), 3u);
    mesh->Release();
    shader->Release();
}

// Each value of the frame's shading and of the drawn entity's look reaches the mesh effect by the draw, and with
// specular maps on the driver's specular look-up texture; a mesh without a diffuse texture is coloured by its
// material.
TEST_F(MeshRenderTest, FrameShadingAndTheEntitysLookReachTheEffect) {
    SpecularEngine specular(Device3D);
    ASSERT_NE(specular.Driver.Lookup, nullptr);
    ZShader* shader = DefaultShader("Default20dl.fx");
    ZMesh* mesh = Quad(shader, true);
    mesh->GetMaterial()->SetColor(ZCS_DIFFUSE, ZColorRGB(0.6f, 0.2f, 0.1f));
    ZFrameShading& shading = ZFrameShading::Current();
    const ZFrameShading saved = shading;
    shading.SunDirection = ZVector3(0.6f, 0.8f, 0.0f);
    shading.SunColor = ZColorRGB(0.9f, 0.8f, 0.7f);
    shading.Ambient = ZColorRGB(0.1f, 0.2f, 0.3f);
    shading.FogWidth = 1.0f / 256.0f;
    shading.FogDepth = 1.0f / 128.0f;
    shading.CameraPosition = ZVector3(10.0f, 20.0f, 30.0f);
    shading.Time = 12.5f;
    ZEntityLook& look = ZEntityLook::Current();
    look.BurnFactor = 1.0f;
    look.BlinkFactor = 0.4f;
    struct Case {
        const char* Name;
        std::vector<float> Value;
    };
    const std::vector<Case> cases = {
        {"LightDirection", {0.6f, 0.8f, 0.0f}},
        {"SunColor", {0.9f, 0.8f, 0.7f}},
        {"Ambient", {0.1f, 0.2f, 0.3f}},
        {"FOW_Width", {1.0f / 256.0f}},
        {"FOW_Depth", {1.0f / 128.0f}},
        {"CameraPosition", {10.0f, 20.0f, 30.0f}},
        {"BurnFactor", {1.0f}},
        {"BlinkFactor", {0.4f}},
        {"Time", {12.5f}},
        {"DiffuseColor", {0.6f, 0.2f, 0.1f, 1.0f}},
    };
    for (const Case& c : cases)
        Device->Watched[c.Name] = c.Value.size();
    mesh->SetFoliage(true);
    ASSERT_EQ(mesh->Render(Device, nullptr), 0);
    look = ZEntityLook();
    shading = saved;
    ASSERT_FALSE(Device->Draws.empty());
    const auto& values = Device->Draws.back().Values;
    for (const Case& c : cases) {
        ASSERT_TRUE(values.count(c.Name)) << c.Name;
        for (size_t k = 0; k < c.Value.size(); ++k)
            EXPECT_FLOAT_EQ(values.at(c.Name)[k], c.Value[k]) << c.Name << " " << k;
    }
    EXPECT_TRUE(Device->Draws.back().Textures.count(specular.Driver.Lookup)) << "the specular look-up";

    // With specular maps off no effect is handed the look-up texture.
    ZConfig().Specular = false;
    ZShader* unlit = DefaultShader("Default20dl.fx");
    ZMesh* matte = Quad(unlit, true);
    ASSERT_EQ(matte->Render(Device, nullptr), 0);
    EXPECT_FALSE(Device->Draws.back().Textures.count(specular.Driver.Lookup));
    matte->Release();
    unlit->Release();

    // The next draw of another mesh, outside any entity, neither burns nor blinks.
    ZMesh* plain = Quad(shader, true);
    ASSERT_EQ(plain->Render(Device, nullptr), 0);
    EXPECT_FLOAT_EQ(Device->Draws.back().Values.at("BurnFactor")[0], 0.0f);
    EXPECT_FLOAT_EQ(Device->Draws.back().Values.at("BlinkFactor")[0], 0.0f);
    plain->Release();
    mesh->Release();
    shader->Release();
}

// An animated mesh hands its effect the frame's shading (the sun, the fog of war's scale, the camera) by its first
// draw of the frame, and the look of the entity it is drawn for (burn, blink) by every draw.
TEST_F(MeshRenderTest, AnAnimatedMeshTakesTheFrameShadingAndTheEntitysLook) {
    ScratchFolder folder;
    folder.Write("shaded_soldier.x", WriteXFile(SoldierXModel(), XEncoding::Text));
    ZFileSystem files;
    files.AddPath(Win::Utf8ToUtf16(folder.Path() + "/").c_str(), ZFSP_X_MODELS);
    ZFile* file = files.Create();
    file->SetPath(ZFSP_X_MODELS);
    file->SetPathFilter(ZFSP_X_MODELS);
    file->SetName(u"shaded_soldier.x");
    ZShader* shader = DefaultShader("MultiAnimation20.fx");
    auto* mesh = new ZAnimatedMesh();
    ASSERT_EQ(mesh->Build(file, shader), 0);
    files.Destroy(file);

    ZFrameShading& shading = ZFrameShading::Current();
    const ZFrameShading saved = shading;
    shading.SunDirection = ZVector3(0.6f, 0.8f, 0.0f);
    shading.SunColor = ZColorRGB(0.9f, 0.8f, 0.7f);
    shading.Ambient = ZColorRGB(0.1f, 0.2f, 0.3f);
    shading.FogWidth = 1.0f / 256.0f;
    shading.FogDepth = 1.0f / 128.0f;
    shading.CameraPosition = ZVector3(10.0f, 20.0f, 30.0f);
    ZEntityLook& look = ZEntityLook::Current();
    look.BurnFactor = 1.0f;
    look.BlinkFactor = 0.4f;
    const int32_t result = mesh->Render(Device, nullptr);
    look = ZEntityLook();
    shading = saved;
    ASSERT_EQ(result, 0);

    auto* effect = static_cast<ID3DXEffect*>(shader->GetHandle());
    ASSERT_NE(effect, nullptr);
    const struct {
        const char* Name;
        std::vector<float> Value;
    } cases[] = {
        {"LightDirection", {0.6f, 0.8f, 0.0f}},
        {"SunColor", {0.9f, 0.8f, 0.7f}},
        {"Ambient", {0.1f, 0.2f, 0.3f}},
        {"FOW_Width", {1.0f / 256.0f}},
        {"FOW_Depth", {1.0f / 128.0f}},
        {"CameraPosition", {10.0f, 20.0f, 30.0f}},
        {"BurnFactor", {1.0f}},
        {"BlinkFactor", {0.4f}},
    };
    for (const auto& c : cases) {
        std::vector<float> value(c.Value.size(), -1.0f);
        ASSERT_EQ(effect->GetValue(effect->GetParameterByName(nullptr, c.Name), value.data(),
                                   UINT(value.size() * sizeof(float))),
                  D3D_OK)
            << c.Name;
        for (size_t k = 0; k < value.size(); ++k)
            EXPECT_FLOAT_EQ(value[k], c.Value[k]) << c.Name << " " << k;
    }
    EXPECT_FALSE(shader->GetFirstRender()) << "the frame's values are set once a frame";
    mesh->Release();
    shader->Release();
}

// Two soldiers of one file share its frames: one has played its death to the end, the other stands idle. Each draw
// poses the shared frames from the drawn mesh's own animation, in play and while the game stands still (a menu
// over it), where a draw that only drew would show the pose of the soldier drawn before it.
TEST_F(MeshRenderTest, EachAnimatedMeshOfOneFileIsDrawnInItsOwnPoseAlsoWhileTheGameStandsStill) {
    ScratchFolder folder;
    folder.Write("posed_soldier.x", WriteXFile(SoldierXModel(), XEncoding::Text));
    ZFileSystem files;
    files.AddPath(Win::Utf8ToUtf16(folder.Path() + "/").c_str(), ZFSP_X_MODELS);
    ZShader* shader = DefaultShader("MultiAnimation20.fx");
    ZAnimatedMesh* meshes[2] = {new ZAnimatedMesh(), new ZAnimatedMesh()};
    for (ZAnimatedMesh* mesh : meshes) {
        ZFile* file = files.Create();
        file->SetPath(ZFSP_X_MODELS);
        file->SetPathFilter(ZFSP_X_MODELS);
        file->SetName(u"posed_soldier.x");
        ASSERT_EQ(mesh->Build(file, shader), 0);
        files.Destroy(file);
    }
    ZAnimatedMesh& fallen = *meshes[0];
    ZAnimatedMesh& standing = *meshes[1];
    ASSERT_EQ(fallen.GetRootFrame(), standing.GetRootFrame());
    D3DXFRAME* spine = fallen.FindFrame("Spine2", nullptr);
    ASSERT_NE(spine, nullptr);
    // A frame's turn about the x axis as the last draw left the shared frame (or as the file gives it).
    auto turn = [](const D3DXMATRIX& m) { return std::atan2(m._23, m._22); };
    auto spineTurn = [&] { return turn(spine->TransformationMatrix); };
    // The hips fall in the death; the idle leaves them as the file has them.
    const auto* hips = static_cast<const ZAnimFrame*>(fallen.FindFrame("Hips", nullptr));
    ASSERT_NE(hips, nullptr);
    const float fileHips = turn(hips->FileTransformationMatrix);

    const bool wasPlaying = ZGameState::IsPlaying();
    ZGameState::SetPlaying(true);
    fallen.TransAnimate(fallen.GetAnimIndex(u"Die"), 0.25f);
    standing.TransAnimate(standing.GetAnimIndex(u"Idle"), 0.25f);
    for (int frame = 0; frame < 30; ++frame)
        for (ZAnimatedMesh* mesh : meshes) {
            (void)mesh->Update(0.1f, nullptr);
            ASSERT_EQ(mesh->Render(Device, nullptr), 0);
        }
    ASSERT_EQ(fallen.Render(Device, nullptr), 0);
    const float fallenTurn = spineTurn();
    EXPECT_GT(std::fabs(turn(hips->TransformationMatrix) - fileHips), 1.0f) << "the fallen soldier's hips turned";
    ASSERT_EQ(standing.Render(Device, nullptr), 0);
    const float standingTurn = spineTurn();
    ASSERT_GT(std::fabs(fallenTurn - standingTurn), 0.1f) << "the two poses differ";
    EXPECT_NEAR(turn(hips->TransformationMatrix), fileHips, 1e-4f) << "the standing soldier's hips as in the file";

    ZGameState::SetPlaying(false);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(fallen.Render(Device, nullptr), 0);
        EXPECT_NEAR(spineTurn(), fallenTurn, 1e-4f) << "the fallen soldier's own pose, frame " << frame;
        ASSERT_EQ(standing.Render(Device, nullptr), 0);
        EXPECT_NEAR(spineTurn(), standingTurn, 1e-4f) << "the standing soldier's own pose, frame " << frame;
    }
    EXPECT_FLOAT_EQ(fallen.GetLocalTime(), 3.0f) << "no time passes while the game stands still";
    ZGameState::SetPlaying(wasPlaying);
    for (ZAnimatedMesh* mesh : meshes)
        mesh->Release();
    shader->Release();
}

TEST_F(MeshRenderTest, TexturesReloadFromTheirQualityVariant) {
    ScratchFolder folder;
    folder.Write("grass.dds", WriteDds(64, 64, CheckerPixels(64, 64, 8, 0xFF00FF00, 0xFF008000)));
    folder.Write("grass.dds-lo.dds", WriteDds(16, 8, CheckerPixels(16, 8, 4, 0xFF00FF00, 0xFF008000)));
    ZFileSystem files;
    files.RemovePaths();
    files.AddPath(Win::Utf8ToUtf16(folder.Path()).c_str(), ZFSP_TEXTURES);
    ZScript::FileSystem = &files;
    ZTextureManager* manager = ZTextureManager::GetInstancePtr();
    ZTexture texture;
    texture.SetName(u"grass.dds");
    manager->SetTextureQuality(ZTQ_LOW);
    texture.ReloadTexture();
    EXPECT_NE(texture.GetCustomData(), nullptr);
    EXPECT_EQ(texture.GetWidth(), 16u);
    EXPECT_EQ(texture.GetHeight(), 8u);
    manager->SetTextureQuality(ZTQ_ULTRA);
    texture.ReloadTexture();
    EXPECT_EQ(texture.GetWidth(), 64u) << "no -ul variant: the name as given";
    std::filesystem::remove(folder.Path("grass.dds"));
    texture.ReloadTexture();
    EXPECT_EQ(texture.GetCustomData(), nullptr) << "a failed reload leaves no driver texture";
    EXPECT_EQ(texture.GetWidth(), 64u) << "and the old size";
    ZTextureManager::DeleteInstance();
    ZScript::FileSystem = nullptr;
}

TEST_F(MeshRenderTest, MeshesWithoutShaderOrWithBadIndicesAreNotDrawn) {
    ZMesh* bare = Quad(nullptr, true);
    EXPECT_NE(bare->Render(Device, nullptr), 0);
    bare->Release();

    ZShader* broken = new ZShader();
    ZMesh* unshaded = Quad(broken, true);
    EXPECT_NE(unshaded->Render(Device, nullptr), 0) << "an effect that never compiled is never used";
    unshaded->Release();
    broken->Release();

    ZShader* shader = DefaultShader();
    ZMesh* mesh = Quad(shader, true);
    const uint16_t outside[] = {0, 1, 4};
    ASSERT_EQ(mesh->AddTriangles(outside, 1, ZIDX_16, 0, false), 0);
    EXPECT_NE(mesh->Upload(), 0);
    EXPECT_NE(mesh->Render(Device, nullptr), 0);
    EXPECT_TRUE(Device->Draws.empty());
    mesh->Release();
    shader->Release();
}

} // namespace
