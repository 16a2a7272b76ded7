// The order in which the engine comes up, runs a scene update, clears its resources and goes down, with the render
// driver on the recording backend, followed through the steps the engine names.
#include "Zelkor/engine/Zelkor.h"

#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/debug/ZEngineSteps.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/plugins/ZPlugin.h"
#include "Zelkor/core/plugins/ZPluginManager.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/lights/ZSun.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/ZVexel.h"

#include "tests/support/ProfileTree.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Shared by both tests and filled by Record. Each test clears it before the phase it checks. The
// checks compare the whole vector, so any step the engine adds, drops or reorders fails them.
std::vector<std::string> Steps;

// The observer handed to ZSetEngineStepObserver. It copies each step name into a std::string, so
// the engine's char pointer need not outlive the call.
void Record(const char* step) {
    Steps.emplace_back(step);
}

// The backend of the recording driver's device. The driver makes its device long after the plug-in made the driver,
// and the Direct3D object hands each backend it makes to this variable, which therefore lives as long as the process.
D3D9::RecordingBackend* OrderDriverRecorder = nullptr;

// A render-driver plug-in made in the test: the real driver over the recording backend.
class RecordingDriverDesc : public ZPluginClassDesc {
public:
    int32_t PublicPlugin() override { return 1; }
    // Builds the real driver over a recording Direct3D object, which stores its backend in
    // OrderDriverRecorder. The pointer is cast to ZRenderDriver* before it goes into the void*, so
    // code that casts the void* back to ZRenderDriver* gets that base and not the ZVexel address.
    int32_t Create(void** out) override {
        *out = static_cast<ZRenderDriver*>(new ZVexel(TestSupport::CreateRecordingDirect3D(OrderDriverRecorder)));
        return 1;
    }
    // No dialog is made: returns 0 and leaves the out pointer untouched.
    int32_t CreateDlg(void**) override { return 0; }
    ZPLUGIN_TYPE PluginType() override { return ZPLUGIN_RENDERDRIVER; }
    uint32_t PluginClassID() override { return 0x5EC0; }
    const char* PluginName() override { return "recording driver"; }
    const char* AuthorName() override { return ""; }
};

// Offers exactly one class, the recording driver.
class RecordingDriverPlugin : public ZPlugin {
public:
    uint32_t PluginVersion() override { return ZPLUGIN_MAJOR_VERSION; }
    uint32_t ClassCount() override { return 1; }
    // Each call for index 0 allocates a new descriptor. Any other index gives null.
    ZPluginClassDesc* GetClassDesc(uint32_t index) override { return index == 0 ? new RecordingDriverDesc : nullptr; }
};

// The steps of the clear, in the order the engine runs them, the scene's own clear among them.
std::vector<std::string> ClearSteps() {
    // Used three times: at the end of start-up, for ZelkorEngineClearResources and inside release.
    // The "scene clear" entries are the sub-steps of "clear: scene" and come before "clear:
    // terrain border".
    return {"clear: textures and selected object",
            "clear: motion decal",
            "clear: effects and blast marks",
            "clear: particle queue",
            "clear: damage textures",
            "clear: sounds stopped",
            "clear: second level sound",
            "clear: detour finder",
            "clear: path thread",
            "clear: scene",
            "scene clear: selection and goals",
            "scene clear: groups",
            "scene clear: special-option entities",
            "scene clear: players",
            "scene clear: reinforcements and units for spawn",
            "scene clear: updated entities",
            "scene clear: class-16 objects",
            "scene clear: scenery",
            "scene clear: scripts, areas and waypoints",
            "scene clear: terrain",
            "scene clear: quadtrees",
            "scene clear: batches",
            "scene clear: rain",
            "scene clear: orders and special options",
            "clear: terrain border",
            "clear: decal manager",
            "clear: object managers",
            "clear: land mines",
            "clear: level music",
            "clear: weather",
            "clear: string table",
            "clear: level name"};
}

// Appends the parts in the order given. An empty part adds nothing.
std::vector<std::string> Concatenated(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class EngineOrderTest : public ::testing::Test {
protected:
    // Steps is a namespace-level global, so it is cleared here to drop whatever an earlier test
    // left.
    void SetUp() override {
        Steps.clear();
        // The engine's logs and screenshot folder go to the player's data folder: a scratch folder here.
        const char* old = std::getenv("XDG_DATA_HOME");
        // The optional tells "unset" apart from "set", so TearDown can either restore the old
        // value or remove the variable.
        OldDataHome = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("XDG_DATA_HOME", UserData.Path().c_str(), 1);
        Window = TestSupport::CreateHiddenWindow(320, 240);
        // The observer is installed last, so recording starts only with the engine's own steps.
        ZSetEngineStepObserver(Record);
    }
    // The observer is removed before ZelkorEngineRelease, so that release adds nothing to Steps.
    // The release here runs even when the test already released the engine, as the first test
    // does.
    void TearDown() override {
        ZSetEngineStepObserver(nullptr);
        ZelkorEngineRelease();
        ZGameState::Reset();
        // The window is destroyed only after the engine that was initialised with it has been
        // released.
        DestroyWindow(Window);
        if (OldDataHome)
            setenv("XDG_DATA_HOME", OldDataHome->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // Starts the engine with the recording driver as the only render-driver plug-in.
    int32_t Start() {
        // The plug-in is registered before ZelkorEngineInit, so it is present when start-up
        // reaches its "plug-ins" and "render driver" steps.
        Zelkor::GetInstance().GetPluginManager()->AddPlugin(new RecordingDriverPlugin);
        // The tests treat 0 as a successful start.
        return ZelkorEngineInit(Window, false, nullptr, false, ZGlobal::APPLICATION_GAME);
    }

    HWND Window = nullptr;
    ScratchFolder UserData;
    std::optional<std::string> OldDataHome;
};

TEST_F(EngineOrderTest, StartUpFrameClearAndShutDownRunEveryStepInOrder) {
    ASSERT_EQ(Start(), 0);
    // Several names appear twice (particle emitters, particle systems, meshes, entity
    // descriptions, sounds, players, entity property modificators). Vector equality counts every
    // occurrence, so each repeat must really happen, in this position.
    const std::vector<std::string> startUp = Concatenated({
        {"reset flags",
         "global object",
         "logs",
         "sound driver",
         "script host",
         "particle systems",
         "particle emitters",
         "entity property modificators",
         "shaders",
         "materials",
         "blast-decal objects",
         "textures",
         "sounds",
         "particle emitters",
         "particle systems",
         "meshes",
         "entity descriptions",
         "players",
         "game clock",
         "texture and material exports",
         "meshes",
         "entity descriptions",
         "sounds",
         "regions",
         "entity property modificators",
         "players",
         "sun",
         "plug-ins",
         "configuration",
         "window size",
         "modes",
         "animated pointers",
         "render driver",
         "select sun",
         "property index",
         "cursor",
         "special options"},
        ClearSteps(),
        {"preload textures", "animated pointers"},
    });
    EXPECT_EQ(Steps, startUp);
    // The clear at the end of the start-up gave the sun's selection back.
    EXPECT_EQ(Zelkor::GetInstance().GetObjectSelection().GetSelected(), nullptr);
    ASSERT_NE(Global->Sun, nullptr);
    std::vector<int32_t> managers;
    // The object holder is walked in its own order. The expected list is twelve class ids in
    // ascending order.
    for (const auto& [classId, manager] : ZClassFarm::GetInstance().GetObjectHolder())
        managers.push_back(int32_t(classId));
    EXPECT_EQ(managers, (std::vector<int32_t>{15, 17, 18, 19, 20, 21, 22, 24, 28, 31, 32, 33}));

    // One update of a mission being played, with the menus' events; the pick under the cursor runs on the first
    // of every four updates.
    Steps.clear();
    // The profile tree is reset so that CollideRay's call count covers only the two updates below.
    ZProfileManager::Reset();
    ZGameState::Set(ZGS_PLAYING);
    // Two updates with the GUI flag on. With the pick on the first of every four updates, the
    // first update has the pick step and the second does not, giving exactly one CollideRay call.
    for (int i = 0; i < 2; ++i)
        ZSceneManager::GetInstance().Update(0.01f, true);
    const std::vector<std::string> update = {"update: times",
                                             "update: selection change",
                                             "update: GUI",
                                             "update: effects",
                                             "update: battle mode",
                                             "update: level script music",
                                             "update: game clock, decals, sun and land mines",
                                             "update: players",
                                             "update: entities",
                                             "update: special-option entities",
                                             "update: special options",
                                             "update: triggers",
                                             "update: culling"};
    std::vector<std::string> firstUpdate = update;
    firstUpdate.push_back("update: pick under the cursor");
    EXPECT_EQ(Steps, Concatenated({firstUpdate, update}));
    for (const char16_t* scope : {u"Update GUI", u"Effects", u"Decal,Sun", u"Players", u"Entities", u"Triggers",
                                  u"CullGeometry", u"CollideRay"}) {
        const std::u16string_view name(scope);
        // Narrows each char16_t to char for the failure message. That is only readable for ASCII
        // scope names like these.
        EXPECT_NE(ProfileNodeAt({u"SceneManager::Update", scope}), nullptr) << std::string(name.begin(), name.end());
    }
    const ZProfileNode* pick = ProfileNodeAt({u"SceneManager::Update", u"CollideRay"});
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->GetTotalCalls(), 1);

    Steps.clear();
    // A standalone clear must produce exactly the same steps as the clear inside start-up.
    ASSERT_EQ(ZelkorEngineClearResources(), 0);
    EXPECT_EQ(Steps, ClearSteps());

    Steps.clear();
    ASSERT_EQ(ZelkorEngineRelease(), 0);
    // Release repeats the full clear. After "scene manager" it runs the scene's own clear
    // sub-steps again, without a leading "clear: scene" entry.
    const std::vector<std::string> shutDown = Concatenated({
        {"release device resources"},
        ClearSteps(),
        {"object managers", "effect manager", "scene manager"},
        {"scene clear: selection and goals", "scene clear: groups", "scene clear: special-option entities",
         "scene clear: players", "scene clear: reinforcements and units for spawn", "scene clear: updated entities",
         "scene clear: class-16 objects", "scene clear: scenery", "scene clear: scripts, areas and waypoints",
         "scene clear: terrain", "scene clear: quadtrees", "scene clear: batches", "scene clear: rain",
         "scene clear: orders and special options"},
        {"message server",
         "game server",
         "sun morpher",
         "debug tool and menu",
         "fonts",
         "viewport manager",
         "plug-in manager",
         "resource reloader",
         "global object",
         "script host",
         "class farm",
         "managers",
         "logs",
         "sun",
         "file system",
         "render driver",
         "path manager",
         "sound driver",
         "input",
         "animated pointers"},
    });
    EXPECT_EQ(Steps, shutDown);
    // After release the global object and the class farm instance must both be gone.
    EXPECT_EQ(Global, nullptr);
    EXPECT_EQ(ZClassFarm::GetExistingInstance(), nullptr);
}

// The editor's windowed tool mode runs no trigger step; an update without the GUI flag leaves the menus alone.
TEST_F(EngineOrderTest, TheEditorSkipsTheTriggerStep) {
    ASSERT_EQ(Start(), 0);
    // Runs the game mode first, then the editor mode, on the same started engine.
    for (const bool editor : {false, true}) {
        ZGlobal::EditorMode = editor;
        Steps.clear();
        // The GUI flag is false, so "update: GUI" must be missing in both modes.
        ZSceneManager::GetInstance().Update(0.01f, false);
        const auto has = [](const char* step) { return std::find(Steps.begin(), Steps.end(), step) != Steps.end(); };
        EXPECT_EQ(has("update: triggers"), !editor);
        EXPECT_TRUE(has("update: culling"));
        EXPECT_FALSE(has("update: GUI"));
    }
    // EditorMode is static and outlives this test, so it is set back here.
    ZGlobal::EditorMode = false;
}

} // namespace
