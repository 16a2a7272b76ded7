/*
 * Checks viewports, the viewport manager, the resource reloader and the render queue reset. A fake
 * render window reports a fixed 640x480 size and a settable projection, and it counts its releases
 * through an int owned by the test, so the count can be read after the window is gone. The
 * viewport tests cover camera ownership by viewport kind, default values, and Project passing the
 * window's answer through. The manager test covers id lookup with its cache and removal, and the
 * reloader test records the order of release and reload calls in a shared string.
 */
#include "Zelkor/scene/render/ZRenderManager.h"
#include "Zelkor/scene/render/ZResourceReloader.h"
#include "Zelkor/scene/render/ZViewport.h"
#include "Zelkor/scene/render/ZViewportManager.h"

#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/world/ZCamera.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A render window that answers a fixed projection and counts its releases.
class FakeWindow : public ZRenderWindow {
public:
    // The counter lives in the test, so it can still be read after the window itself has been
    // deleted.
    explicit FakeWindow(int* released) : Released(released) {}
    void Release() override {
        ++*Released;
        ZRenderWindow::Release();
    }
    int32_t Create(const char16_t*, uint32_t, uint32_t, int32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t Activate(ZRenderDevice*) override { return 0; }
    int32_t Blt(ZRenderDevice*) override { return 0; }
    int32_t Printf(uint32_t, uint32_t, uint32_t, const char16_t*, ...) override { return 0; }
    uint32_t GetWidth() override { return 640; }
    uint32_t GetHeight() override { return 480; }
    int64_t GetWindowHandle() override { return 7; }
    int32_t Unproject(float, float, ZVector3&, ZVector3&) override { return 0; }
    // Ignores the point and matrix and returns Answer, so any result the viewport gives must have
    // come from the window.
    ZVector3 Project(ZVector3& point, ZMatrix4&) override { return Answer; }
    int32_t SaveScreenshot() override { return 0; }

    ZVector3 Answer;
    int* Released;
};

// A game viewport must make a camera of its own, while a camera viewport uses the one it is given.
// The extra AddRef keeps the given camera alive past both viewports, and the test's own Release
// must then bring it to zero.
TEST(ViewportTest, OnlyTheCameraKindTakesTheGivenCamera) {
    int released = 0;
    auto* given = new ZCamera;
    given->AddRef();
    {
        // The viewport is handed a newly made window and is expected to release it when it is
        // destroyed, which gives two releases for the two viewports.
        ZViewport other(new FakeWindow(&released), ZVT_GAME, given);
        EXPECT_NE(other.GetCamera(), given);
        EXPECT_NE(other.GetCamera(), nullptr);
        ZViewport taking(new FakeWindow(&released), ZVT_CAMERA, given);
        EXPECT_EQ(taking.GetCamera(), given);
        EXPECT_EQ(taking.GetWidth(), 640u);
    }
    EXPECT_EQ(released, 2) << "each viewport releases its window";
    EXPECT_EQ(given->Release(), 0u) << "the camera kind released the camera it was given";
}

// A default viewport is expected to have id 0, red 135, the default kind, a camera of its own, no
// window, and to be enabled. Setting a null name reads back as an empty name.
TEST(ViewportTest, DefaultsAndNames) {
    ZViewport viewport;
    EXPECT_EQ(viewport.GetID(), 0u);
    EXPECT_EQ(viewport.GetRed(), 135u);
    EXPECT_EQ(viewport.GetViewportType(), ZVT_DEFAULT);
    EXPECT_NE(viewport.GetCamera(), nullptr);
    EXPECT_EQ(viewport.GetRenderWindow(), nullptr);
    EXPECT_TRUE(viewport.IsEnabled());
    viewport.SetName(u"Game");
    EXPECT_EQ(viewport.GetName(), u"Game");
    viewport.SetName(nullptr);
    EXPECT_EQ(viewport.GetName(), u"");
}

// Points in front of the camera and behind it alike come back as the window gives them: pixels and depth.
TEST(ViewportTest, ProjectHandsOnTheWindowsScreenPoint) {
    int released = 0;
    auto* window = new FakeWindow(&released);
    // The test keeps the raw window pointer only so it can change Answer; the viewport releases
    // the window.
    ZViewport viewport(window, ZVT_GAME, nullptr);
    // The second answer's depth of 1.2 lies outside 0..1 and must still come back unchanged.
    for (const ZVector3 answer : {ZVector3(320.0f, 200.0f, 0.9f), ZVector3(100.0f, 50.0f, 1.2f)}) {
        window->Answer = answer;
        ZVector3 screen;
        EXPECT_EQ(viewport.Project(ZVector3(1.0f, 2.0f, 3.0f), screen), 0);
        EXPECT_EQ(screen, answer);
    }
}

// Id 4 is added twice, at positions 0 and 2. Index 3 is past the end of the three viewports, and a
// lookup by id returns the first match. Destroy hands the viewport back as a unique_ptr, or null
// for an unknown id.
TEST(ViewportManagerTest, LooksUpByIdAndRemembersTheLastHit) {
    ZViewportManager manager;
    for (uint32_t id : {4u, 9u, 4u}) {
        auto* viewport = new ZViewport;
        viewport->SetID(id);
        manager.AddViewort(viewport);
    }
    EXPECT_EQ(manager.GetViewportCount(), 3u);
    EXPECT_EQ(manager.GetViewport(3), nullptr);
    EXPECT_EQ(manager.GetViewportByID(4), manager.GetViewport(0)) << "the first with the id";
    EXPECT_EQ(manager.GetViewportByID(9), manager.GetViewport(1));
    EXPECT_EQ(manager.GetViewportByID(5), nullptr);
    EXPECT_EQ(manager.GetViewportByID(9), manager.GetViewport(1)) << "a miss does not spoil the next search";

    EXPECT_EQ(manager.Destroy(77), nullptr);
    EXPECT_EQ(manager.GetViewportCount(), 3u) << "an unknown id changes nothing";
    const std::unique_ptr<ZViewport> taken = manager.Destroy(9);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetID(), 9u);
    EXPECT_EQ(manager.GetViewportByID(9), nullptr) << "a removed viewport is not answered from the cache";
    EXPECT_EQ(manager.GetViewportCount(), 2u);
    manager.DestroyAll();
    EXPECT_EQ(manager.GetViewportCount(), 0u);
}

// Global log shared by the listeners and the lambdas; each test clears it before use.
std::string Calls;

class Listener : public ZResourceListener {
public:
    explicit Listener(char name) : Name(name) {}
    void ReloadResources() override { Calls += std::string("reload ") + Name + ";"; }
    void ReleaseResources() override { Calls += std::string("release ") + Name + ";"; }
    char Name;
};

// The null listener is accepted and leaves no entry in the log. Releases run before reloads, and
// within each pass listeners come in the order they were added, before the callbacks. The
// singleton is deleted before the log is checked.
TEST(ResourceReloaderTest, ListenersGoFirstInTheirOrderThenTheCallbacks) {
    Calls.clear();
    Listener a('a'), b('b');
    ZResourceReloader& reloader = ZResourceReloader::GetInstance();
    reloader.AddListener(&a);
    reloader.AddListener(nullptr);
    reloader.AddListener(&b);
    reloader.AddCallbacks([] { Calls += "reload f;"; }, [] { Calls += "release f;"; });
    reloader.ReleaseAll();
    reloader.ReloadAll();
    ZResourceReloader::DeleteInstance();
    EXPECT_EQ(Calls, "release a;release b;release f;reload a;reload b;reload f;");
}

TEST(RenderManagerTest, ClearEmptiesTheRenderQueue) {
    // Set to a nonzero value so that Clear's reset to zero can be seen.
    ZRenderManager::CurrBuffers = 5;
    ZRenderManager::Clear();
    EXPECT_EQ(ZRenderManager::CurrBuffers, 0u);
}

} // namespace
