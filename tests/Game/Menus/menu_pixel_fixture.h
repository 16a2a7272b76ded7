// The menus' dialogs that tools/content writes, shown through a menu manager on a 512 x 384 device: the GUI's frame
// drawn, kept as a BMP under frames/, and read back.
#pragma once

#include "Game/Menus/ZMenuManager.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/support/GlimraMediaFolder.h"

#include "Components/Glimra/Dialogs/ZDxControl.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"

#include "Platform/D3DX9/Images/ImageFile.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class MenuPixelTest : public PixelTest {
protected:
    // The device's size: half the base screen's unless a test asks for another.
    explicit MenuPixelTest(UINT width = 512, UINT height = 384) : screenWidth_(width), screenHeight_(height) {}
    void SetUp() override {
        width_ = screenWidth_;
        height_ = screenHeight_;
        PixelTest::SetUp();
        // The toolkit finds skins and backgrounds by name below its media path, the data folder's GUI folder.
        mediaPath_ = std::make_unique<GlimraMediaPath>(DataFolder() / "GUI" / "dxGUI", width_, height_);
        Menus.SetRootDir(std::filesystem::path(MENUS_BIN_DIR).u16string() + u"/");
    }
    void TearDown() override {
        Glimra::GetSingleton().RemoveAllDialogs();
        GlimraOnDestroyDevice();
        PixelTest::TearDown();
        mediaPath_.reset();
    }
    static std::filesystem::path DataFolder() { return std::filesystem::path(MENUS_BIN_DIR) / "Data"; }

    // The active dialogs drawn over black, kept as frames/<name>.bmp.
    std::vector<D3DCOLOR> DrawAndKeep(const std::string& name) {
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        return DrawOverAndKeep(name);
    }
    // The active dialogs drawn over what the target holds, as the menus' frame draws them, kept as
    // frames/<name>.bmp.
    std::vector<D3DCOLOR> DrawOverAndKeep(const std::string& name) {
        device_->BeginScene();
        GlimraUpdateAndRender();
        device_->EndScene();
        const auto pixels = ReadTarget();
        std::vector<uint32_t> rows(pixels.begin(), pixels.end());
        const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(rows.data()), width_, height_, width_ * 4);
        std::filesystem::create_directories("frames");
        std::ofstream(std::filesystem::path("frames") / (name + ".bmp"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
        return pixels;
    }
    // The pixel at a point of the 1024 x 768 base screen.
    D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, int x, int y) const {
        return Pixel(pixels, UINT(x * int(width_) / 1024), UINT(y * int(height_) / 768));
    }

    // A control's place on the 1024 x 768 base screen (its dialog's place and its own within it) and its size.
    struct ControlPlace {
        int Left = 0, Top = 0, Width = 0, Height = 0;
    };
    static ControlPlace PlaceOf(ZGUIDialog& dialog, ZDxControl& control) {
        ControlPlace place;
        int x = 0, y = 0;
        dialog.GetLocation(place.Left, place.Top);
        control.GetAbsoluteLocation(x, y);
        control.GetSize(place.Width, place.Height);
        place.Left += x;
        place.Top += y;
        return place;
    }

    ZMenuManager Menus;

private:
    UINT screenWidth_, screenHeight_;
    std::unique_ptr<GlimraMediaPath> mediaPath_;
};
