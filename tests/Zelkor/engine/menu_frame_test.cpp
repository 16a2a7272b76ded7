// The frame in the menus: a cleared screen with the heads-up display and the pointer, also while the "Escape"
// dialog is over a running mission.
#include "Zelkor/api/ZelkorExports.h"
#include "Zelkor/core/global/ZGameState.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/game/mission/ZMissionMenus.h"
#include "tests/support/StubRenderDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Counts the clears of the screen; each clear reports success.
class ClearCountingDriver : public StubRenderDriver {
public:
    int Clears = 0;
    int32_t Clear(bool, ZColorRGB) override {
        ++Clears;
        return 0;
    }
};

// A window fixed at 800 x 600 that counts its Blt calls as presented frames; every other call does
// nothing and returns success.
class PresentCountingWindow : public ZRenderWindow {
public:
    int Presents = 0;
    int32_t Create(const char16_t*, uint32_t, uint32_t, int32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
    int32_t Activate(ZRenderDevice*) override { return 0; }
    int32_t Blt(ZRenderDevice*) override {
        ++Presents;
        return 0;
    }
    int32_t Printf(uint32_t, uint32_t, uint32_t, const char16_t*, ...) override { return 0; }
    uint32_t GetWidth() override { return 800; }
    uint32_t GetHeight() override { return 600; }
    int64_t GetWindowHandle() override { return 0; }
    int32_t Unproject(float, float, ZVector3&, ZVector3&) override { return 0; }
    ZVector3 Project(ZVector3& point, ZMatrix4&) override { return point; }
    int32_t SaveScreenshot() override { return 0; }
};

class DialogMenus : public ZMissionMenus {
public:
    std::u16string Shown;
    void AddReport(const std::u16string&, int32_t) override {}
    void ShowMissionEnd(const char16_t*, bool) override {}
    // A dialog counts as shown only when Shown is non-empty and equal to the name asked, so with
    // Shown empty no name matches, not even an empty one.
    bool IsDialogShown(const char16_t* name) const override { return !Shown.empty() && Shown == name; }
};

TEST(MenuFrame, EscapeDialogOrAMenuStateDrawsTheFlatFrame) {
    const struct {
        const char* Name;
        int32_t State;
        const char16_t* Dialog;
        // Whether one Render call should clear the screen once and present once, rather than do
        // neither.
        bool MenuFrame;
    } cases[] = {
        {"playing", ZGS_PLAYING, u"", false},
        {"playing under the escape dialog", ZGS_PLAYING, u"Escape", true},
        {"playing under another dialog", ZGS_PLAYING, u"objectives", false},
        {"menu over the mission", ZGS_MENU_IN_GAME, u"", false},
        {"main menu", ZGS_MENU, u"", true},
    };
    Zelkor& engine = Zelkor::GetInstance();
    ASSERT_NE(Global, nullptr);
    ClearCountingDriver driver;
    PresentCountingWindow window;
    DialogMenus menus;
    Global->RenderDriver = &driver;
    Global->RenderWindow = &window;
    // The engine asks these menus which dialog is open; this and the two globals point at locals,
    // so they are set back to null before the test ends.
    ZMissionMenus::Set(&menus);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Counters start at zero for each case, so a case expects exactly one clear and one
        // present, or none.
        driver.Clears = window.Presents = 0;
        // An empty string stands for no dialog open, since IsDialogShown matches nothing then.
        menus.Shown = c.Dialog;
        ZGameState::Set(c.State);
        EXPECT_EQ(engine.Render(false, nullptr, nullptr), 0);
        EXPECT_EQ(driver.Clears, c.MenuFrame ? 1 : 0);
        EXPECT_EQ(window.Presents, c.MenuFrame ? 1 : 0);
    }
    // Undone in this order before the locals go out of scope, so no global is left pointing at a
    // destroyed object.
    ZMissionMenus::Set(nullptr);
    Global->RenderDriver = nullptr;
    Global->RenderWindow = nullptr;
    ZGameState::Reset();
    EXPECT_EQ(ZelkorEngineRelease(), 0);
}

} // namespace
