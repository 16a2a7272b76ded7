// Dialogs of the dialog layer drawn on a real device: an edit box's text, caret and selection at screens larger and
// smaller than the base screen, and pictures drawn in the controls' priority order among the toolkit's controls.
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/support/GlimraMediaFolder.h"

#include "Components/Glimra/Dialogs/ZDxPictureControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"

#include "Platform/D3DX9/Images/ImageFile.h"
#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/WinUser.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr D3DCOLOR kButtonFace = 0xFFC02020;
constexpr D3DCOLOR kPicture = 0xFF20C020;
constexpr D3DCOLOR kSelectionBackground = 0xFF28325C;

// A skin of opaque black, with a red button face and a transparent button fill layer.
void WriteSkin(const std::filesystem::path& file) {
    constexpr uint32_t width = 336, height = 336;
    std::vector<uint32_t> texels(width * height, 0xFF000000);
    for (uint32_t y = 0; y < 54; ++y)
        for (uint32_t x = 0; x < 272; ++x)
            texels[size_t(y) * width + x] = x < 136 ? kButtonFace : 0x00000000;
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(texels.data()), width, height, width * 4);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
}

class DxDialogPixelTest : public PixelTest {
protected:
    // The screen's size: the dialogs scale from the base screen to it.
    void Start(UINT width, UINT height) {
        width_ = width;
        height_ = height;
        mediaPath_ = std::make_unique<GlimraMediaPath>(ProcessMediaFolder().Path(), int(width), int(height));
        WriteSkin(ProcessMediaFolder().Path("dx_dialog_pixel_skin.bmp"));
        PixelTest::SetUp();
        ASSERT_EQ(GetWidgetResourceManager().OnCreateDevice(device_), S_OK);
        ASSERT_EQ(GetWidgetResourceManager().OnResetDevice(), S_OK);
        dialog_ = std::make_unique<ZGUIDialog>();
        dialog_->SetSkinTexture(u"dx_dialog_pixel_skin.bmp");
        ASSERT_EQ(dialog_->OnCreateDevice(device_, nullptr), S_OK);
    }
    void SetUp() override {}
    void TearDown() override {
        Win::Detail::SetKeyDown(VK_LSHIFT, false);
        CWidgetDialog::ClearFocus();
        if (dialog_) {
            dialog_->OnLostDevice();
            dialog_->OnDestroyDevice();
        }
        dialog_.reset();
        GetWidgetResourceManager().OnLostDevice();
        GetWidgetResourceManager().OnDestroyDevice();
        if (device_)
            PixelTest::TearDown();
        mediaPath_.reset();
    }
    std::vector<D3DCOLOR> Draw(const char* frameName) {
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        device_->BeginScene();
        // Long enough for every blend colour to reach its state's colour.
        EXPECT_EQ(dialog_->OnRender(10.0f), S_OK);
        device_->EndScene();
        const auto pixels = ReadTarget();
        std::vector<uint32_t> rows(pixels.begin(), pixels.end());
        const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(rows.data()), width_, height_, width_ * 4);
        std::filesystem::create_directories("frames");
        std::ofstream(std::filesystem::path("frames") / frameName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
        return pixels;
    }

    // The process's media folder, holding the skin, as the library's media path at the case's screen scale.
    std::unique_ptr<GlimraMediaPath> mediaPath_;
    std::unique_ptr<ZGUIDialog> dialog_;
};

// A column range of ink along one row.
struct InkRun {
    int First;
    int Last;
    bool White;
};

class ScaledEditBoxTest : public DxDialogPixelTest, public ::testing::WithParamInterface<std::pair<UINT, UINT>> {};

// "IIIIIIII" with the caret after the third character and the next three selected: every glyph lies where the caret
// and the selection say, and the glyphs grow with the screen.
TEST_P(ScaledEditBoxTest, CaretAndSelectionLieBetweenTheGlyphs) {
    const auto [width, height] = GetParam();
    Start(width, height);
    dialog_->SetLocation(40, 40);
    dialog_->SetSize(400, 80);
    ZDxControl* wrapper = dialog_->AddEditBox(u"NameID", nullptr, 10, 10, 300, 40, u"IIIIIIII");
    ASSERT_NE(wrapper, nullptr);
    auto* edit = dynamic_cast<CWidgetEditBox*>(wrapper->GetWidgetControl());
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->ScalesText()) << "the wrapper's flag is on from creation";
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    (void)Draw(("dx_edit_box_unfocused_" + size + ".bmp").c_str());
    dialog_->GetWidgetDialog()->RequestFocus(edit);
    edit->HandleKeyboard(WM_KEYDOWN, VK_HOME, 0);
    for (int i = 0; i < 6; ++i)
        edit->HandleKeyboard(WM_KEYDOWN, VK_RIGHT, 0);
    Win::Detail::SetKeyDown(VK_LSHIFT, true);
    for (int i = 0; i < 3; ++i)
        edit->HandleKeyboard(WM_KEYDOWN, VK_LEFT, 0);
    Win::Detail::SetKeyDown(VK_LSHIFT, false);
    ASSERT_EQ(edit->GetCaretPos(), 3);
    ASSERT_EQ(edit->GetSelectionStart(), 6);
    const auto pixels = Draw(("dx_edit_box_" + size + ".bmp").c_str());

    POINT origin{};
    dialog_->GetWidgetDialog()->GetLocation(origin);
    const RECT& text = edit->GetTextRect();
    const RECT area{origin.x + text.left, origin.y + text.top, origin.x + text.right, origin.y + text.bottom};
    const auto at = [&](int x, int y) { return Pixel(pixels, UINT(x), UINT(y)); };
    const auto red = [](D3DCOLOR c) { return int((c >> 16) & 0xFF); };
    const auto green = [](D3DCOLOR c) { return int((c >> 8) & 0xFF); };

    // The text rectangle's top row holds no glyph: there lie only the caret (white) and the selection.
    int caretLeft = -1, caretRight = -1, selectionLeft = -1, selectionRight = -1;
    for (int x = int(area.left); x < int(area.right); ++x) {
        const D3DCOLOR c = at(x, int(area.top));
        if (ColorDistance(c, 0xFFFFFFFF) <= 8) {
            caretLeft = caretLeft < 0 ? x : caretLeft;
            caretRight = x;
        } else if (ColorDistance(c, kSelectionBackground) <= 8) {
            selectionLeft = selectionLeft < 0 ? x : selectionLeft;
            selectionRight = x;
        }
    }
    ASSERT_GE(caretLeft, 0) << "the caret";
    ASSERT_GE(selectionLeft, 0) << "the selection";
    EXPECT_LE(caretRight - caretLeft, 2) << "the caret is two pixels wide";
    EXPECT_EQ(selectionLeft, caretRight + 1) << "the selection starts at the caret";

    // The glyphs along the row with the most ink: unselected ink is cyan (0xB4FFFF at its core) on black, selected
    // ink white on the selection's blue. The caret's columns are left out.
    const auto inkAlong = [&](int y) {
        std::vector<InkRun> runs;
        for (int x = int(area.left); x < int(area.right); ++x) {
            if (x >= caretLeft && x <= caretRight)
                continue;
            const D3DCOLOR c = at(x, y);
            const bool selectedInk = red(c) > 0xD8;
            const bool plainInk = !selectedInk && green(c) > 0x60 && green(c) > red(c) + 0x20;
            if (!selectedInk && !plainInk)
                continue;
            if (!runs.empty() && runs.back().Last == x - 1 && runs.back().White == selectedInk)
                runs.back().Last = x;
            else
                runs.push_back({x, x, selectedInk});
        }
        return runs;
    };
    std::vector<InkRun> runs;
    for (int y = int(area.top) + 1; y < int(area.bottom); ++y) {
        std::vector<InkRun> row = inkAlong(y);
        if (row.size() > runs.size())
            runs = std::move(row);
    }
    ASSERT_EQ(runs.size(), 8u) << "one run of ink for each glyph";
    for (size_t i = 0; i < runs.size(); ++i) {
        const bool selected = i >= 3 && i < 6;
        EXPECT_EQ(runs[i].White, selected) << "glyph " << i;
        if (i < 3)
            EXPECT_LT(runs[i].Last, caretLeft) << "glyph " << i << " lies left of the caret";
        else if (selected)
            EXPECT_TRUE(runs[i].First > caretRight && runs[i].Last <= selectionRight)
                << "glyph " << i << " lies inside the selection";
        else
            EXPECT_GT(runs[i].First, selectionRight) << "glyph " << i << " lies right of the selection";
    }

    // The glyphs' height follows the screen: Arial 22 of the base screen has capitals about 16 rows high.
    int top = -1, bottom = -1;
    for (int y = int(area.top); y < int(area.bottom); ++y) {
        const D3DCOLOR c = at(runs[0].First + (runs[0].Last - runs[0].First) / 2, y);
        if (green(c) > 0x60) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    const float scale = float(height) / 768.0f;
    EXPECT_NEAR(float(bottom - top + 1), 16.0f * scale, 3.0f * scale + 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledEditBoxTest,
                         ::testing::Values(std::pair<UINT, UINT>{1600, 1200}, std::pair<UINT, UINT>{800, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// A picture lies over the toolkit's controls that come before it in the priority order and under those after it.
TEST_F(DxDialogPixelTest, PicturesTakeTheirPlaceInThePriorityOrder) {
    Start(320, 240);
    ZDxDialog::SetScreenScale(1.0f, 1.0f);
    dialog_->SetSize(320, 240);
    ZDxControl* button = dialog_->AddButton(u"OkID", nullptr, 20, 20, 100, 40, u"");
    ASSERT_NE(button, nullptr);
    auto* picture = static_cast<ZDxOwnerDrawCtrl*>(
        dialog_->AddByType(u"ZDX_OWNERDRAWCTRL", u"MapID", nullptr, 60, 30, 100, 40, u"missing.dds"));
    ASSERT_NE(picture, nullptr);
    picture->SetCallback(
        [](ZDxOwnerDrawCtrl* control, void*) {
            int w = 0, h = 0, pitch = 0;
            auto* texels = static_cast<uint8_t*>(control->LockSurface(w, h, pitch));
            for (int y = 0; texels && y < h; ++y)
                for (int x = 0; x < w; ++x)
                    reinterpret_cast<D3DCOLOR*>(texels + y * pitch)[x] = kPicture;
            control->UnlockSurface();
        },
        nullptr);

    const struct {
        int32_t ButtonPriority;
        int32_t PicturePriority;
        D3DCOLOR Overlap;
        const char* Frame;
    } orders[] = {
        {1, 0, kPicture, "dx_picture_over_button.bmp"},
        {0, 1, kButtonFace, "dx_button_over_picture.bmp"},
    };
    for (const auto& order : orders) {
        button->SetPriority(order.ButtonPriority);
        picture->SetPriority(order.PicturePriority);
        const auto pixels = Draw(order.Frame);
        EXPECT_COLOR_NEAR(Pixel(pixels, 90, 45), order.Overlap, 8)
            << "where both lie, priorities " << order.ButtonPriority << ", " << order.PicturePriority;
        EXPECT_COLOR_NEAR(Pixel(pixels, 30, 25), kButtonFace, 8) << "the button alone";
        EXPECT_COLOR_NEAR(Pixel(pixels, 150, 65), kPicture, 8) << "the picture alone";
    }
}

// A dialog loaded after the GUI library took the device has seen no device reset. Its background, drawn outside the
// dialog's own drawing, still leaves the device's depth test, depth function and culling as it found them, so that
// the next frame's scene is drawn with its depth test on.
TEST_F(DxDialogPixelTest, BackgroundOfADialogWithoutAResetLeavesTheDevicesStatesAsTheyWere) {
    Start(320, 240);
    ZDxDialog::SetScreenScale(1.0f, 1.0f);
    const std::vector<uint32_t> back(16 * 16, kPicture);
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(back.data()), 16, 16, 16 * 4);
    std::ofstream(ProcessMediaFolder().Path("dx_dialog_pixel_back.bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    dialog_->SetBackgroundTexture(u"dx_dialog_pixel_back.bmp");
    dialog_->SetLocation(40, 40);
    dialog_->SetSize(200, 100);
    const std::pair<D3DRENDERSTATETYPE, DWORD> scene[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_CULLMODE, D3DCULL_CW}};
    for (const auto& [state, value] : scene)
        device_->SetRenderState(state, value);
    const auto pixels = Draw("dx_dialog_background.bmp");
    EXPECT_COLOR_NEAR(Pixel(pixels, 140, 90), kPicture, 8) << "the background is drawn";
    EXPECT_COLOR_NEAR(Pixel(pixels, 20, 20), 0xFF000000, 8) << "only over the dialog";
    for (const auto& [state, value] : scene) {
        DWORD now = 0;
        device_->GetRenderState(state, &now);
        EXPECT_EQ(now, value) << "render state " << state;
    }
}

} // namespace
