/*
 * Renders widget dialogs through a Direct3D 9 pixel fixture and checks the read-back render target
 * colour by colour. WriteWidgetSkin paints a bitmap skin in which each texture rectangle of the
 * default elements is one flat colour, so a sampled pixel shows which element covered it. SetUp
 * writes the skin into the process media folder and creates the widget resources, and TearDown
 * releases them in reverse order. Each test builds a dialog, renders it between BeginScene and
 * EndScene over a black clear, saves the frame under "frames" and samples dialog-relative points
 * through At. The IME fixture also feeds text-editing events to the dialog to check how a
 * composition is drawn and committed.
 */
#include "tests/Components/Glimra/ImeEvents.h"
#include "tests/Platform/Direct3D9/PixelFixture.h"
#include "tests/support/GlimraMediaFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include "Components/Glimra/Framework/FrameworkState.h"
#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"
#include "Components/Glimra/Widgets/WidgetLists.h"

#include "Platform/D3DX9/D3DX9Font.h"
#include "Platform/D3DX9/Images/ImageFile.h"
#include "Platform/Win/User/Ime.h"
#include "Platform/Win/User/WinUser.h"

#include <cstdlib>

#include <filesystem>
#include <fstream>

namespace {

// Each element colour differs from every other one and from the black clear, so a pixel within the
// tolerance of one colour names the element drawn there.
constexpr D3DCOLOR kBackground = 0xFF102030;
constexpr D3DCOLOR kFace = 0xFF2040C0;
constexpr D3DCOLOR kBox = 0xFF808080;
constexpr D3DCOLOR kCheckMark = 0xFF00FF00;
constexpr D3DCOLOR kRadioMark = 0xFFFF0000;
constexpr D3DCOLOR kTrack = 0xFF606060;
constexpr D3DCOLOR kThumb = 0xFFFFFF00;
constexpr D3DCOLOR kEdit = 0xFF404040;
constexpr D3DCOLOR kComboButton = 0xFF00C0C0;
constexpr D3DCOLOR kList = 0xFFE0E0E0;
constexpr D3DCOLOR kSelection = 0xFF0000C0;
constexpr D3DCOLOR kScrollTrack = 0xFF800080;
constexpr D3DCOLOR kScrollArrow = 0xFFC08000;
constexpr D3DCOLOR kScrollThumb = 0xFF00FF80;
constexpr D3DCOLOR kLine = 0xFFFF00FF;
// Each dialog that is sampled is placed at this window offset, and At adds these offsets to every
// sampled point.
constexpr int kDialogX = 16, kDialogY = 8;
// The name handed to SetTexture; SetUp writes the skin under this same name in the media folder.
constexpr char16_t kSkin[] = u"widget_pixel_skin.bmp";

// A skin whose every texture rectangle of the default elements is one plain colour, written as `file`.
void WriteWidgetSkin(const std::filesystem::path& file) {
    // 336 x 336 texels that all start opaque black, so texels outside the filled rectangles stay
    // black.
    constexpr uint32_t width = 336, height = 336;
    std::vector<uint32_t> texels(width * height, 0xFF000000);
    // Fills the half-open rectangle: left and top are included, right and bottom are excluded.
    // There is no clipping, so each rectangle must lie within 336 x 336. For {0, 0, 136, 54} that
    // is 136 x 54 = 7344 texels.
    const auto fill = [&](RECT r, D3DCOLOR colour) {
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
                texels[size_t(y) * width + size_t(x)] = colour;
    };
    fill({0, 0, 136, 54}, kFace);
    fill({136, 0, 272, 54}, 0xFFFFFFFF);
    fill({0, 54, 27, 81}, kBox);
    fill({27, 54, 54, 81}, kCheckMark);
    fill({54, 54, 81, 81}, kBox);
    fill({81, 54, 108, 81}, kRadioMark);
    fill({1, 290, 280, 331}, kTrack);
    fill({248, 55, 289, 96}, kThumb);
    // The combo box's main element shares its texels with the edit box, the drop-down with the list box.
    fill({7, 81, 247, 123}, kEdit);
    fill({272, 0, 325, 49}, kComboButton);
    fill({7, 123, 241, 265}, kList);
    fill({7, 266, 241, 289}, kSelection);
    fill({243, 144, 265, 155}, kScrollTrack);
    fill({243, 124, 265, 144}, kScrollArrow);
    fill({243, 155, 265, 176}, kScrollArrow);
    fill({266, 123, 286, 167}, kScrollThumb);
    // Rows are 336 * 4 = 1344 bytes apart, one 32-bit texel per pixel.
    const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(texels.data()), width, height, width * 4);
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the function returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
}

// Fixture with a 256 x 176 target whose device holds the widget resources for the span of each
// test.
class WidgetDialogPixelTest : public PixelTest {
protected:
    WidgetDialogPixelTest() {
        width_ = 256;
        height_ = 176;
    }
    void SetUp() override {
        // The skin is written before the device and the widget resources exist, so it is on disk
        // before any dialog asks for it.
        WriteWidgetSkin(ProcessMediaFolder().Path("widget_pixel_skin.bmp"));
        PixelTest::SetUp();
        // An ASSERT_EQ inside SetUp ends the test at once if either step fails, before any dialog
        // draws.
        ASSERT_EQ(GetWidgetResourceManager().OnCreateDevice(device_), S_OK);
        ASSERT_EQ(GetWidgetResourceManager().OnResetDevice(), S_OK);
    }
    void TearDown() override {
        // Widget resources are released, lost and then destroyed, before the base fixture tears
        // the device down; this is the reverse of SetUp.
        GetWidgetResourceManager().OnLostDevice();
        GetWidgetResourceManager().OnDestroyDevice();
        PixelTest::TearDown();
    }
    void SaveFrame(const std::vector<D3DCOLOR>& pixels, const char* name) const {
        // Copies the colours into a uint32_t buffer whose bytes EncodeBmp reads with a pitch of
        // width_ * 4.
        std::vector<uint32_t> rows(pixels.begin(), pixels.end());
        const auto bmp = d3dx::EncodeBmp(reinterpret_cast<const uint8_t*>(rows.data()), width_, height_, width_ * 4);
        // The "frames" folder is created in the working directory if it is absent.
        std::filesystem::create_directories("frames");
        std::ofstream(std::filesystem::path("frames") / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
    }
    // Window position of a dialog-relative point.
    D3DCOLOR At(const std::vector<D3DCOLOR>& pixels, int x, int y) const {
        // For example, At(pixels, 220, 60) reads window pixel (236, 68).
        return Pixel(pixels, UINT(kDialogX + x), UINT(kDialogY + y));
    }

    // The process's media folder, holding the skin, as the library's media path.
    GlimraMediaPath mediaPath_{ProcessMediaFolder().Path(), 1024, 768};
};

TEST_F(WidgetDialogPixelTest, DrawsBackgroundTextButtonCheckBoxRadioButtonsAndSlider) {
    CWidgetDialog dialog(nullptr);
    // The dialog spans window x 16 to 240 and y 8 to 168 inside the 256 x 176 target, so window
    // pixel (2, 2) keeps the black clear.
    dialog.SetLocation(kDialogX, kDialogY);
    dialog.SetSize(224, 160);
    dialog.SetBackgroundColors(kBackground);
    EXPECT_EQ(dialog.SetFont(0, u"Arial", 14, FW_NORMAL), S_OK);
    EXPECT_EQ(dialog.SetTexture(0, kSkin), S_OK);
    ASSERT_NE(dialog.GetTexture(0)->pTexture, nullptr);
    // A width of 336 shows that the texture came from the skin SetUp wrote.
    EXPECT_EQ(dialog.GetTexture(0)->dwWidth, 336u);
    ASSERT_EQ(dialog.AddStatic(1, u"Widgets", 10, 4, 120, 20), S_OK);
    ASSERT_EQ(dialog.AddButton(2, u"OK", 10, 30, 100, 30), S_OK);
    ASSERT_EQ(dialog.AddCheckBox(3, u"Sound", 10, 70, 120, 20, true), S_OK);
    ASSERT_EQ(dialog.AddRadioButton(4, 1, u"Easy", 10, 100, 100, 20, true), S_OK);
    ASSERT_EQ(dialog.AddRadioButton(5, 1, u"Hard", 120, 100, 100, 20), S_OK);
    ASSERT_EQ(dialog.AddSlider(6, 10, 130, 200, 20), S_OK);

    // Clearing to opaque black gives the outside-the-dialog check its expected colour.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    device_->BeginScene();
    // Long enough for every blend colour to reach its state's colour.
    EXPECT_EQ(dialog.OnRender(10.0f), S_OK);
    device_->EndScene();
    const auto pixels = ReadTarget();

    SaveFrame(pixels, "widget_dialog.bmp");

    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF000000u) << "outside the dialog";
    // Dialog point (220, 60) lies right of the button (x 10 to 110) and above the radio buttons (y
    // 100 to 120), so only the background covers it.
    EXPECT_COLOR_NEAR(At(pixels, 220, 60), kBackground, 2);
    // (13, 33) lies 3 pixels inside the button's corner at (10, 30).
    EXPECT_COLOR_NEAR(At(pixels, 13, 33), kFace, 8);
    EXPECT_COLOR_NEAR(At(pixels, 15, 75), kCheckMark, 8) << "the check mark covers its box";
    EXPECT_COLOR_NEAR(At(pixels, 15, 105), kRadioMark, 8);
    // The slider spans x 10 to 210, whose midpoint is 110.
    EXPECT_COLOR_NEAR(At(pixels, 110, 140), kThumb, 8) << "value 50 puts the thumb mid-track";
    EXPECT_NE(At(pixels, 30, 140), kBackground) << "the track";

    // Counts pixels of the static's rectangle (x 10 to 130, y 4 to 24) whose blue byte exceeds
    // 0xA0. The background's blue byte is 0x30, so only bright text pixels count.
    int ink = 0;
    for (int y = 4; y < 24; ++y)
        for (int x = 10; x < 130; ++x)
            ink += (At(pixels, x, y) & 0xFF) > 0xA0 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the static's white text";
}

// A larger frame with every control kind: lists, an open combo box and edit boxes beside the simple controls.
// A texture that lies only below the GUI library's media path (as the game's skins and backgrounds lie below its
// "gui/dxgui/" folder) is found there.
TEST_F(WidgetDialogPixelTest, TexturesAreFoundBelowTheMediaPath) {
    // Only the texture lookup is tested here: the dialog is neither placed nor drawn.
    CWidgetDialog dialog(nullptr);
    {
        // SetTexture runs while `below` exists inside the block. The file is written only under
        // the "below" folder, so a successful load shows the lookup searched there.
        const GlimraMediaPath below(ProcessMediaFolder().Path("below"), 1024, 768);
        WriteWidgetSkin(ProcessMediaFolder().Path("below/media_path_skin.bmp"));
        EXPECT_EQ(dialog.SetTexture(0, u"media_path_skin.bmp"), S_OK);
    }
    // After the block ends, the dialog still reports the texture it loaded.
    ASSERT_NE(dialog.GetTexture(0)->pTexture, nullptr);
    EXPECT_EQ(dialog.GetTexture(0)->dwWidth, 336u);
}

// Fixture with a 320 x 240 target for a dialog that holds one control of each kind.
class WidgetAllControlsPixelTest : public WidgetDialogPixelTest {
protected:
    WidgetAllControlsPixelTest() {
        width_ = 320;
        height_ = 240;
    }
    void TearDown() override {
        // The test hands focus to a control through RequestFocus; the static ClearFocus drops it
        // before the widget resources are released.
        CWidgetDialog::ClearFocus();
        WidgetDialogPixelTest::TearDown();
    }
    // Pixels of the rectangle (dialog-relative) whose green and blue stand well above their red: the unfocused
    // edit-box text colour on the grey edit area.
    int CyanInk(const std::vector<D3DCOLOR>& pixels, RECT area) const {
        // A pixel counts only if both green and blue exceed red by more than 0x18. The grey edit
        // colour has three equal bytes, so none of its pixels count. A pixel 0xFF2060A0 counts,
        // since 0x60 and 0xA0 both exceed 0x20 + 0x18 = 0x38.
        int ink = 0;
        for (LONG y = area.top; y < area.bottom; ++y)
            for (LONG x = area.left; x < area.right; ++x) {
                const D3DCOLOR c = At(pixels, int(x), int(y));
                const int red = int((c >> 16) & 0xFF), green = int((c >> 8) & 0xFF), blue = int(c & 0xFF);
                ink += green > red + 0x18 && blue > red + 0x18 ? 1 : 0;
            }
        return ink;
    }
};

TEST_F(WidgetAllControlsPixelTest, DrawsEveryControlKind) {
    CWidgetDialog dialog(nullptr);
    dialog.SetLocation(kDialogX, kDialogY);
    dialog.SetSize(296, 224);
    dialog.SetBackgroundColors(kBackground);
    ASSERT_EQ(dialog.SetFont(0, u"Arial", 16, FW_NORMAL), S_OK);
    ASSERT_EQ(dialog.SetTexture(0, kSkin), S_OK);
    ASSERT_EQ(dialog.AddStatic(1, u"All", 10, 4, 100, 20), S_OK);
    ASSERT_EQ(dialog.AddButton(2, u"OK", 10, 26, 80, 26), S_OK);
    ASSERT_EQ(dialog.AddCheckBox(3, u"Check", 100, 26, 90, 20, true), S_OK);
    ASSERT_EQ(dialog.AddRadioButton(4, 1, u"Radio", 196, 26, 90, 20, true), S_OK);
    ASSERT_EQ(dialog.AddSlider(5, 10, 60, 130, 20), S_OK);
    CWidgetEditBox* edit = nullptr;
    ASSERT_EQ(dialog.AddEditBox(6, u"", 150, 56, 140, 26, false, &edit), S_OK);
    // The check at (160, 78) expects this text to be drawn with the selection colour.
    edit->SetText(u"Edit me", true);
    CWidgetIMEEditBox* ime = nullptr;
    ASSERT_EQ(dialog.AddIMEEditBox(7, u"IME", 150, 88, 140, 26, false, &ime), S_OK);
    // The text colour is set to red, yet the CyanInk check below still expects green-and-blue text
    // from the unfocused box.
    ime->SetTextColor(0xFFFF0000);
    CWidgetListBox* list = nullptr;
    // The box is 90 pixels high and holds eight items. The checks below expect its scroll bar's
    // arrow, thumb and track to be drawn.
    ASSERT_EQ(dialog.AddListBox(8, 150, 120, 140, 90, 0, &list), S_OK);
    for (const char16_t* item : {u"One", u"Two", u"Three", u"Four", u"Five", u"Six", u"Seven", u"Eight"})
        ASSERT_EQ(list->AddItem(item, nullptr), S_OK);
    // Row 1 ("Two") is selected, and the check at (158, 150) expects the selection colour there.
    list->SelectItem(1);
    CWidgetComboBox* combo = nullptr;
    ASSERT_EQ(dialog.AddComboBox(9, 10, 92, 130, 24, 0, false, &combo), S_OK);
    combo->SetDropHeight(60);
    for (const char16_t* item : {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon"})
        ASSERT_EQ(combo->AddItem(item, nullptr), S_OK);
    // The combo box is focused before F4 is sent to it. The drop-down must be open for the
    // focused-item and drop-down checks below.
    dialog.RequestFocus(combo);
    ASSERT_TRUE(combo->HandleKeyboard(WM_KEYDOWN, VK_F4, 0));
    ASSERT_TRUE(combo->IsOpened());

    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    device_->BeginScene();
    EXPECT_EQ(dialog.OnRender(10.0f), S_OK);
    // Lines are drawn inside a dialog's drawing, where the depth test is off.
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    // A three-point strip along dialog y 214 from x 4 to 200. It is checked at x 150 on rows 213
    // to 215, which allows one row either side.
    const POINT line[] = {{4, 214}, {100, 214}, {200, 214}};
    EXPECT_EQ(dialog.DrawPolyLine(line, 3, kLine), S_OK);
    device_->EndScene();
    const auto pixels = ReadTarget();
    SaveFrame(pixels, "widget_dialog_all_controls.bmp");

    EXPECT_COLOR_NEAR(At(pixels, 85, 48), kFace, 8) << "button";
    EXPECT_COLOR_NEAR(At(pixels, 103, 29), kCheckMark, 8) << "check box";
    EXPECT_COLOR_NEAR(At(pixels, 199, 29), kRadioMark, 8) << "radio button";
    EXPECT_COLOR_NEAR(At(pixels, 75, 70), kThumb, 8) << "slider";

    EXPECT_COLOR_NEAR(At(pixels, 160, 78), 0xFF28325C, 8) << "the edit box's selection";
    EXPECT_COLOR_NEAR(At(pixels, 285, 75), kEdit, 8) << "the edit box's text area";
    EXPECT_COLOR_NEAR(At(pixels, 150, 70), kEdit, 8) << "the edit box's border";
    EXPECT_GT(CyanInk(pixels, RECT{152, 90, 220, 112}), 5)
        << "the unfocused IME edit box's text, whatever its text colour";

    EXPECT_COLOR_NEAR(At(pixels, 152, 123), kList, 8) << "list box";
    EXPECT_COLOR_NEAR(At(pixels, 158, 150), kSelection, 8) << "its selected row";
    EXPECT_COLOR_NEAR(At(pixels, 282, 128), kScrollArrow, 8) << "its scroll bar's up arrow";
    EXPECT_COLOR_NEAR(At(pixels, 282, 150), kScrollThumb, 8) << "the thumb";
    EXPECT_COLOR_NEAR(At(pixels, 282, 185), kScrollTrack, 8) << "the track";
    // Counts pixels of an unselected row whose blue byte is below 0x60. The list colour's blue
    // byte is 0xE0, so only dark text pixels count.
    int dark = 0;
    for (int y = 158; y < 174; ++y)
        for (int x = 161; x < 220; ++x)
            dark += (At(pixels, x, y) & 0xFF) < 0x60 ? 1 : 0;
    EXPECT_GT(dark, 10) << "the black text of an unselected row";

    EXPECT_COLOR_NEAR(At(pixels, 12, 125), kSelection, 8) << "the combo box's focused item";
    EXPECT_COLOR_NEAR(At(pixels, 12, 185), kList, 8) << "its open drop-down";
    EXPECT_COLOR_NEAR(At(pixels, 105, 113), kEdit, 8) << "its main element, pressed while open";

    bool lineFound = false;
    for (int y = 213; y <= 215; ++y)
        lineFound = lineFound || ColorDistance(At(pixels, 150, y), kLine) <= 8;
    EXPECT_TRUE(lineFound) << "the line strip";
}

// The IME edit box over the window layer's composition: SDL's text-editing events become the composition drawn at
// the caret, underlined, with the clause being converted highlighted and its own caret; Enter commits it.
class WidgetImeEditBoxPixelTest : public WidgetDialogPixelTest {
protected:
    // Resets the IME layer, points the framework's focus window at the test window and creates the
    // IME box's static resources, in that order after the base setup. TearDown undoes each of
    // these before the base teardown.
    void SetUp() override {
        WidgetDialogPixelTest::SetUp();
        Win::Detail::ResetIme();
        // The boxes switch the input context of the framework's window, kept as device creation keeps it.
        GetFrameworkState().Set(&FrameworkFields::focusWindow, window_);
        CWidgetIMEEditBox::StaticOnCreateDevice();
    }
    void TearDown() override {
        Win::Detail::ResetIme();
        CWidgetDialog::ClearFocus();
        // The caret-hiding flag is static, so it is set back here.
        CWidgetEditBox::SetHideCaret(false);
        GetFrameworkState().Set(&FrameworkFields::focusWindow, nullptr);
        WidgetDialogPixelTest::TearDown();
    }
    void Editing(const char* text, int start, int length, CWidgetDialog& dialog) {
        // Wraps the text in an SDL text-editing event for window_, with `start` as the composition
        // cursor and `length` as the converted clause, and delivers it to the dialog.
        GlimraTest::DeliverToDialog(GlimraTest::TextEditing(window_, text, start, length), window_, dialog);
    }
    // A focused IME edit box holding "ab" at (10, 10), 28 high, in a dialog of the skin, drawn once so that its text
    // has its font.
    CWidgetIMEEditBox* AddFocusedBox(CWidgetDialog& dialog, int width, int dialogHeight) {
        dialog.SetLocation(kDialogX, kDialogY);
        dialog.SetSize(224, dialogHeight);
        EXPECT_EQ(dialog.SetFont(0, u"Arial", 16, FW_NORMAL), S_OK);
        EXPECT_EQ(dialog.SetTexture(0, kSkin), S_OK);
        CWidgetIMEEditBox* ime = nullptr;
        EXPECT_EQ(dialog.AddIMEEditBox(1, u"ab", 10, 10, width, 28, false, &ime), S_OK);
        EXPECT_EQ(dialog.OnRender(0.1f), S_OK);
        // AddIMEEditBox may leave ime null. Focus is requested only for a box that exists, and
        // each caller asserts on the result.
        if (ime)
            dialog.RequestFocus(ime);
        return ime;
    }
    // The frame the dialog draws over black, saved under the name.
    std::vector<D3DCOLOR> DrawFrame(CWidgetDialog& dialog, const char* name) {
        EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        device_->BeginScene();
        EXPECT_EQ(dialog.OnRender(10.0f), S_OK);
        device_->EndScene();
        const auto pixels = ReadTarget();
        SaveFrame(pixels, name);
        return pixels;
    }
};

TEST_F(WidgetImeEditBoxPixelTest, CompositionIsDrawnUnderlinedAtTheCaretAndEnterCommitsIt) {
    CWidgetDialog dialog(nullptr);
    CWidgetIMEEditBox* ime = AddFocusedBox(dialog, 200, 60);
    ASSERT_NE(ime, nullptr);
    // Caret 2 sits after the initial "ab".
    ASSERT_EQ(ime->GetCaretPos(), 2);

    // "xyz" composed, the cursor after "x" and "yz" the clause being converted.
    Editing("xyz", 1, 2, dialog);
    EXPECT_EQ(std::u16string(ime->GetComposition()), u"xyz");
    EXPECT_EQ(ime->GetCompositionCaret(), 1);
    EXPECT_EQ(std::u16string(ime->GetText()), u"ab") << "nothing is typed while composing";
    EXPECT_TRUE(Win::IsImeInUse());

    const auto pixels = DrawFrame(dialog, "widget_ime_composition.bmp");

    const RECT& text = ime->GetTextRect();
    const std::vector<INT> typed = [&] {
        std::vector<INT> xs(3);
        EXPECT_EQ(dialog.GetFont(0)->pFont->GetCaretPositions(u"ab", 2, xs.data()), S_OK);
        return xs;
    }();
    std::vector<INT> composed(4);
    ASSERT_EQ(dialog.GetFont(0)->pFont->GetCaretPositions(u"xyz", 3, composed.data()), S_OK);
    // The composition starts where the committed "ab" ends, at text.left plus the width of "ab".
    // The underline is the text rectangle's bottom row.
    const int left = int(text.left) + typed[2];
    const int underline = int(text.bottom) - 1;
    // Walks the underline from one pixel inside each end and skips the two pixels at the
    // composition's caret. With caret offsets 0, 8, 16 and 24 for "xyz", it checks left + 1 to
    // left + 22, except left + 8 and left + 9.
    for (int x = left + 1; x < left + composed[3] - 1; ++x) {
        if (x < left + composed[1] || x >= left + composed[1] + 2) {
            EXPECT_COLOR_NEAR(At(pixels, x, underline), 0xFFC8C8FF, 8) << "the underline at x " << x;
        }
    }
    EXPECT_COLOR_NEAR(At(pixels, left - 3, underline), kEdit, 8) << "no underline under the committed text";
    EXPECT_COLOR_NEAR(At(pixels, left + composed[1], int(text.top)), 0xFFFFFFFF, 8) << "the composition's caret";
    EXPECT_COLOR_NEAR(At(pixels, left + composed[3] - 2, int(text.top)), 0xFF969696, 8) << "the clause being converted";
    EXPECT_COLOR_NEAR(At(pixels, left + composed[3] + 3, int(text.top)), kEdit, 8) << "nothing past the composition";

    // WM_CHAR 13 is Enter, and the dialog reports it as handled.
    EXPECT_TRUE(dialog.MsgProc(window_, WM_CHAR, 13, 0));
    EXPECT_EQ(std::u16string(ime->GetText()), u"abxyz") << "Enter commits the composition";
    EXPECT_EQ(ime->GetCaretPos(), 5);
    EXPECT_EQ(std::u16string(ime->GetComposition()), u"");

    // The input method's own commit: the composition ends before its characters arrive.
    Editing("q", 1, 0, dialog);
    GlimraTest::DeliverToDialog(GlimraTest::TextInput(window_, "Q"), window_, dialog);
    EXPECT_EQ(std::u16string(ime->GetText()), u"abxyzQ");
    EXPECT_EQ(std::u16string(ime->GetComposition()), u"");
}

// A composition wider than the text rectangle runs on in pieces as wide as the rectangle allows, each further piece
// one line lower at the rectangle's left edge, the composition's caret at the end of the last; the platform's
// candidate window is placed by the first piece.
TEST_F(WidgetImeEditBoxPixelTest, ALongCompositionRunsOnInPiecesEachALineLower) {
    CWidgetDialog dialog(nullptr);
    // A box 120 wide receives 20 composed W characters, with the cursor at 20, past the end.
    CWidgetIMEEditBox* ime = AddFocusedBox(dialog, 120, 120);
    ASSERT_NE(ime, nullptr);
    const std::u16string composed(20, u'W');
    Editing("WWWWWWWWWWWWWWWWWWWW", 20, 0, dialog);
    ASSERT_EQ(std::u16string(ime->GetComposition()), composed);

    const auto pixels = DrawFrame(dialog, "widget_ime_composition_pieces.bmp");

    const RECT& text = ime->GetTextRect();
    std::vector<INT> typed(3), xs(composed.size() + 1);
    ASSERT_EQ(dialog.GetFont(0)->pFont->GetCaretPositions(u"ab", 2, typed.data()), S_OK);
    ASSERT_EQ(dialog.GetFont(0)->pFont->GetCaretPositions(composed.c_str(), INT(composed.size()), xs.data()), S_OK);
    // Each piece takes the characters that fit between its left x and the text rectangle's right edge.
    struct Piece {
        size_t begin, end;
        int left, top;
    };
    std::vector<Piece> pieces;
    const int height = int(text.bottom - text.top);
    // The first piece starts after "ab" on the text rectangle's top line, and later pieces start
    // at text.left, each one text height lower. A piece grows while the width from its first
    // character through one more still fits before text.right. For example, with W 15 pixels wide
    // and 100 pixels left, a piece takes 6 characters, since 7 would need 105.
    for (Piece piece{0, 0, int(text.left) + typed[2], int(text.top)}; piece.begin < composed.size();) {
        piece.end = piece.begin;
        while (piece.end < composed.size() && xs[piece.end + 1] - xs[piece.begin] <= text.right - piece.left)
            ++piece.end;
        // A piece that cannot take even one character would make the loop repeat forever, so the
        // test ends there.
        ASSERT_GT(piece.end, piece.begin);
        pieces.push_back(piece);
        piece = Piece{piece.end, 0, int(text.left), piece.top + height};
    }
    ASSERT_GE(pieces.size(), 3u) << "the test's composition should take three lines";

    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const int right = piece.left + xs[piece.end] - xs[piece.begin];
        const int underline = piece.top + height - 1;
        // Samples one pixel inside the start and three pixels inside the end of each piece's
        // underline.
        EXPECT_COLOR_NEAR(At(pixels, piece.left + 1, underline), 0xFFC8C8FF, 8) << "piece " << i << " starts";
        EXPECT_COLOR_NEAR(At(pixels, right - 3, underline), 0xFFC8C8FF, 8) << "piece " << i << " ends";
        EXPECT_LE(right, text.right) << "piece " << i;
        if (i > 0) {
            // For each piece after the first, the pixel three past its end must differ from the
            // underline colour.
            EXPECT_NE(ColorDistance(At(pixels, right + 3, underline), 0xFFC8C8FF), 0) << "nothing past piece " << i;
        }
    }
    const Piece& last = pieces.back();
    // The caret's x is the last piece's left plus the width of the characters from its first to
    // the end of the composition.
    EXPECT_COLOR_NEAR(At(pixels, last.left + xs.back() - xs[last.begin], last.top + 2), 0xFFFFFFFF, 8)
        << "the composition's caret at the end of the last piece";

    CANDIDATEFORM form{};
    // The candidate rectangle is in window coordinates, hence the dialog offsets. It covers only
    // the first piece, over the text rectangle's height, and xs[pieces[0].end] is that piece's
    // width because it begins at 0.
    ASSERT_TRUE(ImmGetCandidateWindow(ImmGetContext(window_), 0, &form));
    EXPECT_EQ(form.rcArea.left, kDialogX + pieces[0].left);
    EXPECT_EQ(form.rcArea.right, kDialogX + pieces[0].left + xs[pieces[0].end]);
    EXPECT_EQ(form.rcArea.top, kDialogY + text.top);
    EXPECT_EQ(form.rcArea.bottom, kDialogY + text.bottom);
}

// The indicator's mark: "En" until the input method composes, then the mark of the user's language.
TEST_F(WidgetImeEditBoxPixelTest, IndicatorShowsTheLanguageOnceTheInputMethodComposes) {
    // Before any composition, the mark is "En".
    EXPECT_EQ(Win::GetInputLanguageMark(), u"En");
    // A text-editing event with no window marks the input method as composing, and from then on
    // the mark follows the locale.
    Win::Detail::TranslateTextEditing(nullptr, "x", 1, 0);
    const struct {
        const char* Locale;
        std::u16string Mark;
    } languages[] = {
        {"zh_CN.UTF-8", u"\u7B80"}, {"zh_TW.UTF-8", u"\u7E41"}, {"ko_KR.UTF-8", u"\uAC00"},
        {"ja_JP.UTF-8", u"\u3042"}, {"de_DE.UTF-8", u"De"},
    };
    // LC_ALL and LANG are both set to each locale in turn; LANGUAGE is held by its
    // ScopedEnvironment but never set here.
    const ScopedEnvironment languagePriority("LANGUAGE"), allCategories("LC_ALL"), lang("LANG");
    for (const auto& language : languages) {
        allCategories.Set(language.Locale);
        lang.Set(language.Locale);
        EXPECT_EQ(Win::GetInputLanguageMark(), language.Mark) << language.Locale;
    }
}

} // namespace
