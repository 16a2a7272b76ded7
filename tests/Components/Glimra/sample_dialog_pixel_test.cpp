// The sample dialog that tools/content writes, end to end through the library's interface: loaded by name, drawn
// on the adopted device (the frame kept as a BMP), clicked through the library's window procedure, and saved back
// unchanged.
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/support/GlimraMediaFolder.h"

#include "tools/content/dialogs/DialogWriter.h"

#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include "Platform/D3DX9/D3DX9Core.h"
#include "Platform/D3DX9/Images/ImageFile.h"
#include "Platform/Win/User/WinUser.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The sample dialog and its skins are read from below GLIMRA_BIN_DIR.
const fs::path kDataFolder = fs::path(GLIMRA_BIN_DIR) / "Data";
const fs::path kSampleFile = kDataFolder / "GUI" / "dxGUI" / "sample.zgui";
constexpr int kSampleDialogX = 8, kSampleDialogY = 8;

// Reads the whole file as raw bytes for a byte-by-byte comparison.
std::vector<char> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Function-local statics let the captureless event handlers below record values without reaching
// the fixture.
std::vector<int64_t>& Clicks() {
    static std::vector<int64_t> clicks;
    return clicks;
}

std::vector<int64_t>& Checks() {
    static std::vector<int64_t> checks;
    return checks;
}

class SampleDialogTest : public PixelTest {
protected:
    // The target size is set before the base SetUp, and the BMP encoding uses it again.
    void SetUp() override {
        width_ = 256;
        height_ = 176;
        // The toolkit finds skins by name below its media path; a new dialog's own skin "default.dds" must be found
        // too, or the device's shared textures stop at it.
        const fs::path folder = kDataFolder / "GUI" / "dxGUI";
        for (const auto& [from, to] :
             {std::pair{"sample_skin.dds", "sample_skin.dds"}, std::pair{"sample_skin.dds", "default.dds"},
              std::pair{"sample_back.dds", "sample_back.dds"}})
            fs::copy_file(folder / from, ProcessMediaFolder().Path(to), fs::copy_options::overwrite_existing);
        // The recorders are statics, so each case clears them.
        PixelTest::SetUp();
        Clicks().clear();
        Checks().clear();
        // The root is GLIMRA_BIN_DIR with a trailing slash, and the sample lies below it under
        // Data/GUI/dxGUI.
        dialog_.SetRootDir((fs::path(GLIMRA_BIN_DIR).u16string() + u"/").c_str());
    }
    void TearDown() override {
        // Dialogs leave the singleton's list and the library lets go of the device before the base
        // fixture tears down.
        Glimra::GetSingleton().RemoveAllDialogs();
        GlimraOnDestroyDevice();
        PixelTest::TearDown();
    }

    // Window coordinates of a point of the dialog.
    LRESULT Send(UINT message, int x, int y, bool& overGui) {
        return GlimraWndProc(window_, message, 0, MAKELPARAM(kSampleDialogX + x, kSampleDialogY + y), overGui);
    }

    // The process's media folder, holding the skins, as the library's media path.
    GlimraMediaPath mediaPath_{ProcessMediaFolder().Path(), 1024, 768};
    // The case's own folder for the dialog it saves.
    ScratchFolder scratch_;
    ZGUIDialog dialog_;
};

TEST_F(SampleDialogTest, LoadsDrawsTakesClicksAndSavesBackUnchanged) {
    ASSERT_TRUE(fs::exists(kSampleFile));
    // The dialog is loaded by name. Lookups by ID ignore case, while the stored ID keeps its own
    // case.
    ASSERT_TRUE(dialog_.Load(u"sample", false));
    EXPECT_EQ(std::u16string(dialog_.GetName()), u"sample");
    ASSERT_EQ(dialog_.GetControlCount(), 6);
    ZDxControl* ok = dialog_.GetControlByID(u"okid");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(std::u16string(ok->GetID()), u"OkID") << "the ID keeps its case";
    // Handlers are registered by event number: 9 on the button and 12 on the check box.
    ok->SetEventHandler(9, [](int64_t value) { Clicks().push_back(value); });
    dialog_.GetControlByID(u"SoundID")->SetEventHandler(12, [](int64_t value) { Checks().push_back(value); });
    Glimra::GetSingleton().AddDialog(&dialog_);
    // Adopting the device must reach the dialog and create the sprite, the skin texture and the
    // font, or nothing would be drawn.
    ASSERT_EQ(GlimraOnCreateDevice(device_, window_), S_OK);
    ASSERT_EQ(dialog_.GetDirectXDevice(), device_) << "the adopted device reached the dialog";
    ASSERT_NE(GetWidgetResourceManager().GetSprite(), nullptr);
    ASSERT_NE(dialog_.GetWidgetDialog()->GetTexture(0), nullptr);
    ASSERT_NE(dialog_.GetWidgetDialog()->GetTexture(0)->pTexture, nullptr);
    ASSERT_NE(dialog_.GetWidgetDialog()->GetFont(0)->pFont, nullptr);

    // The clear is black, so any pixel the dialog does not cover stays 0xFF000000.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    device_->BeginScene();
    GlimraUpdateAndRender();
    device_->EndScene();
    const auto pixels = ReadTarget();
    // Pixels are copied into 32-bit rows of four bytes each, which gives the BMP a stride of
    // width_ * 4. The file is kept under frames for inspection.
    std::vector<uint32_t> rows(pixels.begin(), pixels.end());
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(rows.data()), width_, height_, width_ * 4);
    fs::create_directories("frames");
    std::ofstream(fs::path("frames") / "sample_dialog.bmp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));

    // Converts dialog points to target points by adding the dialog's offset of 8, 8.
    const auto at = [&](int x, int y) { return Pixel(pixels, UINT(kSampleDialogX + x), UINT(kSampleDialogY + y)); };
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF000000u) << "outside the dialog";
    EXPECT_COLOR_NEAR(at(230, 150), kSampleBackground, 8) << "the background texture over the dialog";
    EXPECT_COLOR_NEAR(at(20, 35), kSampleBackground, 8) << "between the controls";
    EXPECT_COLOR_NEAR(at(20, 44), kSampleRed, 8) << "the button's face";
    EXPECT_COLOR_NEAR(at(20, 94), kSampleBlue, 8) << "the check box's box";
    EXPECT_COLOR_NEAR(at(40, 136), kSampleYellow, 8) << "the slider's track";
    // A picture lies at its control's own position on the screen, which the dialog's position does not move.
    EXPECT_COLOR_NEAR(Pixel(pixels, 184, 88), kSampleRed, 8) << "the picture's top-left quarter";
    EXPECT_COLOR_NEAR(Pixel(pixels, 212, 116), kSampleYellow, 8) << "the picture's bottom-right quarter";
    // Counts pixels whose low byte, blue in this ARGB value, is above 0xA0 in a 104 by 24 area of
    // the title. More than 20 such pixels means text was drawn.
    int ink = 0;
    for (int y = 8; y < 32; ++y)
        for (int x = 16; x < 120; ++x)
            ink += (at(x, y) & 0xFF) > 0xA0 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the title's white text";

    bool overGui = false;
    // Two moves are needed because the over-GUI flag trails by one message.
    Send(WM_MOUSEMOVE, 70, 60, overGui);
    Send(WM_MOUSEMOVE, 71, 60, overGui);
    EXPECT_TRUE(overGui) << "the previous message found the pointer over the button";
    // A return of 1 means the library handled the message.
    EXPECT_EQ(Send(WM_LBUTTONDOWN, 70, 60, overGui), 1);
    EXPECT_EQ(Send(WM_LBUTTONUP, 70, 60, overGui), 1);
    ASSERT_TRUE(dialog_.IsEvent()) << "the click reached the event flag";
    EXPECT_EQ(std::u16string(dialog_.GetEvent()), u"OkID");
    EXPECT_FALSE(dialog_.IsEvent()) << "taking the event clears the flag";
    EXPECT_EQ(Clicks(), std::vector<int64_t>{0}) << "the engine's handler for event 9";

    // The check box's box lies at dialog point 24, 100.
    Send(WM_LBUTTONDOWN, 24, 100, overGui);
    Send(WM_LBUTTONUP, 24, 100, overGui);
    EXPECT_EQ(Checks().size(), 1u) << "the check box's handler for event 12";
    EXPECT_FALSE(dialog_.IsEvent()) << "only buttons fill the mailbox";

    ID3DXBuffer* dib = nullptr;
    ASSERT_TRUE(dialog_.GetDIB(&dib));
    // The buffer holds at least a 40-byte header plus 64 by 64 pixels of three bytes each. Its
    // first four bytes hold the header's own size, 40.
    ASSERT_GE(dib->GetBufferSize(), 40u + 64u * 64u * 3u);
    EXPECT_EQ(*static_cast<const uint32_t*>(dib->GetBufferPointer()), 40u)
        << "the skin's bitmap info header comes first";
    dib->Release();

    const fs::path saved = scratch_.Path("sample_saved.zgui");
    ASSERT_TRUE(dialog_.Save(saved.u16string().c_str()));
    // Saving must write exactly the bytes that tools/content wrote.
    EXPECT_EQ(Bytes(saved), Bytes(kSampleFile));
}

} // namespace
