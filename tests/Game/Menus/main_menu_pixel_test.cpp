// The main menu that tools/content writes, shown through the menu manager on a device: drawn (the frame kept as a
// BMP), clicked through the GUI library's window procedure, and the click handed to the menu's handler.
#include "Game/Menus/ZMenuManager.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tools/content/MenuDialogs.h"

#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/ZGUIDialog.h"

#include "Platform/D3DX9/ImageFile.h"
#include "Platform/Win/User/WinUser.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kDataFolder = fs::path(MENUS_BIN_DIR) / "Data";

class MainMenuPixelTest : public PixelTest {
protected:
    void SetUp() override {
        width_ = 512;
        height_ = 384;
        for (const char* name : {"menu_skin.dds", "default.dds"})
            fs::copy_file(kDataFolder / "GUI" / "dxGUI" / "menu_skin.dds", name, fs::copy_options::overwrite_existing);
        PixelTest::SetUp();
        GlimraInit((kDataFolder / "GUI" / "dxGUI").u16string().append(u"/").c_str(), width_, height_);
        Menus.SetRootDir(fs::path(MENUS_BIN_DIR).u16string() + u"/");
    }
    void TearDown() override {
        Glimra::GetSingleton().RemoveAllDialogs();
        GlimraOnDestroyDevice();
        PixelTest::TearDown();
    }
    // A click at a point of the 1024 x 768 base screen.
    void Click(int x, int y) {
        bool overGui = false;
        const LPARAM at = MAKELPARAM(x * int(width_) / 1024, y * int(height_) / 768);
        for (UINT message : {UINT(WM_MOUSEMOVE), UINT(WM_MOUSEMOVE), UINT(WM_LBUTTONDOWN), UINT(WM_LBUTTONUP)})
            GlimraWndProc(window_, message, 0, at, overGui);
    }

    ZMenuManager Menus;
};

TEST_F(MainMenuPixelTest, DrawsItsButtonsAndHandsTheirClicksToTheMenu) {
    std::vector<std::u16string> clicks;
    Menus.SetHandler(u"main_menu", [&](ZGUIDialog&, const char16_t* id) {
        clicks.emplace_back(id);
        return 0;
    });
    ZGUIDialog* menu = Menus.LoadGUI(u"main_menu", true);
    ASSERT_NE(menu->GetControlByID(u"CampaignID"), nullptr) << "the dialog file was read";
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);

    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    device_->BeginScene();
    GlimraUpdateAndRender();
    device_->EndScene();
    const auto pixels = ReadTarget();
    std::vector<uint32_t> rows(pixels.begin(), pixels.end());
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(rows.data()), width_, height_, width_ * 4);
    fs::create_directories("frames");
    std::ofstream(fs::path("frames") / "main_menu.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));

    const auto at = [&](int x, int y) {
        return Pixel(pixels, UINT(x * int(width_) / 1024), UINT(y * int(height_) / 768));
    };
    EXPECT_COLOR_NEAR(at(400, 224), kMenuButton, 8) << "the campaign button's face";
    EXPECT_COLOR_NEAR(at(400, 224 + 4 * 56), kMenuButton, 8) << "the exit button's face";
    EXPECT_NE(at(300, 224), kMenuButton) << "beside the buttons";

    Click(512, 240 + 2 * 56);
    Menus.ProcessEvent(0.1f);
    Click(512, 240 + 4 * 56);
    Menus.ProcessEvent(0.1f);
    EXPECT_EQ(clicks, (std::vector<std::u16string>{u"ProfileID", u"exitID"}));
}

} // namespace
