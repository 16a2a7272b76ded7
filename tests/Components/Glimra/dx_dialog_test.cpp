// Dialogs and their controls without a device: scale, geometry, hit tests, events, the click mailbox, and loading
// that refuses a damaged or unknown file with a line in the engine's error log, leaving the dialog as it was.
#include "tools/content/dialogs/DialogWriter.h"

#include "Components/Glimra/Dialogs/ZDxControls.h"
#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"
#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Widgets/WidgetLists.h"
#include "Platform/Win/User/Messages.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// One call to OnEvent as the recording dialog received it. The defaulted == compares all three
// fields, with the control compared by address, so tests can check a whole sequence of events with
// one EXPECT_EQ.
struct EventRecord {
    uint32_t event;
    ZDxControl* control;
    int64_t value;
    bool operator==(const EventRecord&) const = default;
};

// Appends every event it receives, in arrival order. Adding a control already produces events, so
// tests clear the vector just before the step whose events they check.
class RecordingDialog : public ZDxDialog {
public:
    void OnEvent(uint32_t event, ZDxControl* control, int64_t value) override {
        events.push_back({event, control, value});
    }
    std::vector<EventRecord> events;
};

// The base screen size and the screen scale are static state shared by every dialog. The
// destructor puts back the 1024 x 768 base and a scale of 1 even when an ASSERT ends the test
// early, so later tests start from the defaults.
class ScaleGuard {
public:
    ~ScaleGuard() {
        ZDxDialog::SetBaseScreenSize(1024, 768);
        ZDxDialog::SetScreenScale(1.0f, 1.0f);
    }
};

TEST(ZDxDialogScale, ScreenSizeSetsTheScaleThatPlacesControls) {
    ScaleGuard guard;
    struct Case {
        int screenWidth, screenHeight;
        float scaleX, scaleY;
        int x, y, width, height;
    };
    // The scale is the screen divided by the 1024 x 768 base, and conversion rounds to the nearest
    // unit. At 800 x 600 the scale is 0.78125, so 100, 50, 200 and 30 become 78.125, 39.06, 156.25
    // and 23.44, expected as 78, 39, 156 and 23. At 1280 x 1024 the y scale is 1.333, so 50
    // becomes 66.67 and is expected as 67, not 66.
    const Case cases[] = {
        {1024, 768, 1.0f, 1.0f, 100, 50, 200, 30},
        {800, 600, 0.78125f, 0.78125f, 78, 39, 156, 23},
        {1280, 1024, 1.25f, 1024.0f / 768.0f, 125, 67, 250, 40},
    };
    for (const Case& c : cases) {
        ZDxDialog::AutoAdjustScale(c.screenWidth, c.screenHeight);
        float scaleX = 0, scaleY = 0;
        ZDxDialog::GetScreenScale(scaleX, scaleY);
        EXPECT_FLOAT_EQ(scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(scaleY, c.scaleY);
        int x = 100, y = 50, width = 200, height = 30;
        // Widths and heights go through the same conversion as positions, so a size scales by the
        // same factors as a location.
        ZDxDialog::DialogToScreen(x, y);
        ZDxDialog::DialogToScreen(width, height);
        EXPECT_EQ((std::array{x, y, width, height}), (std::array{c.x, c.y, c.width, c.height})) << c.screenWidth;
    }
    // The y scale is zero, so converting back divides y by zero. x keeps its value because its
    // scale is 1, and y must come out as a positive value.
    ZDxDialog::SetScreenScale(1.0f, 0.0f);
    int x = 1 << 30, y = 5;
    ZDxDialog::ScreenToDialog(x, y);
    EXPECT_EQ(x, 1 << 30);
    EXPECT_GT(y, 0) << "a zero scale gives the largest value, not undefined behaviour";
}

TEST(ZDxControlGeometry, SizeLimitsAbsoluteLocationAndEdgeHits) {
    RecordingDialog dialog;
    ZDxControl* parent = dialog.AddStatic(u"ParentID", nullptr, 20, 5, 100, 100, u"p");
    ZDxControl* child = dialog.AddButton(u"ChildID", nullptr, 10, 10, 40, 20, u"c");
    ASSERT_TRUE(parent && child);
    // Parenting makes the child's location relative to its parent, so the absolute location is
    // (20, 5) + (10, 10) = (30, 15).
    child->SetParent(parent);
    int x = 0, y = 0;
    child->GetAbsoluteLocation(x, y);
    EXPECT_EQ((std::array{x, y}), (std::array{30, 15}));

    dialog.events.clear();
    // A zero size is raised to 1 x 1. It still reports exactly one resize event, with value 0.
    child->SetSize(0, 0);
    int width = 0, height = 0;
    child->GetSize(width, height);
    EXPECT_EQ((std::array{width, height}), (std::array{1, 1}));
    EXPECT_EQ(dialog.events, (std::vector<EventRecord>{{ZDX_EVENT_CONTROL_RESIZED, child, 0}}));

    child->SetSize(40, 20);
    // The child spans x 30..69 and y 15..34 in absolute units, with a margin of 2. (30, 15) is its
    // corner, so it is near both the left and the top edge. (69, 25) is within 2 of the right
    // edge, which is x = 70 and lies outside the control.
    EXPECT_EQ(child->HitTestEx(30, 15, 2), HTR_INSIDE | HTR_LEFT | HTR_TOP);
    EXPECT_EQ(child->HitTestEx(69, 25, 2), HTR_INSIDE | HTR_RIGHT);
    EXPECT_EQ(child->HitTestEx(70, 25, 2), HTR_NONE) << "the right edge lies outside";
    int32_t type = 0;
    // HitTestRecEx descends into children. (31, 16) lies in the child, while (100, 90) lies only
    // in the parent, which spans 20..119 by 5..104.
    EXPECT_EQ(parent->HitTestRecEx(31, 16, 0, type), child);
    EXPECT_EQ(parent->HitTestRecEx(100, 90, 0, type), parent);
}

// A frame of nine pieces that meet in base units (as the question dialog lays its frame out around a centred box)
// covers its rectangle on the screen with every pixel in exactly one piece, at any screen size: no seam of rounding
// lets what lies behind show through, and no piece overlaps its neighbour.
TEST(ZDxControlGeometry, PiecesThatMeetInBaseUnitsMeetOnTheScreen) {
    ScaleGuard guard;
    constexpr int Left = 362, Top = 284, Edge = 16, Width = 300, Height = 200;
    // Each column and row is a start and a width in base units. Neighbouring pieces share an edge
    // at Left + Edge and at Left + Width - Edge.
    const int columns[3][2] = {{Left, Edge}, {Left + Edge, Width - 2 * Edge}, {Left + Width - Edge, Edge}};
    const int rows[3][2] = {{Top, Edge}, {Top + Edge, Height - 2 * Edge}, {Top + Height - Edge, Edge}};
    for (const auto& [screenWidth, screenHeight] :
         {std::pair{800, 600}, {640, 480}, {1280, 960}, {1600, 1200}, {1152, 864}, {1024, 768}}) {
        SCOPED_TRACE(std::to_string(screenWidth) + " x " + std::to_string(screenHeight));
        ZDxDialog::AutoAdjustScale(screenWidth, screenHeight);
        RecordingDialog dialog;
        const char16_t* ids[3][3] = {
            {u"tlID", u"tcID", u"trID"}, {u"clID", u"ccID", u"crID"}, {u"blID", u"bcID", u"brID"}};
        std::vector<ZDxControl*> pieces;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                pieces.push_back(dialog.AddStatic(ids[row][column], nullptr, columns[column][0], rows[row][0],
                                                  columns[column][1], rows[row][1], u""));
        // The frame's outer rectangle is converted the same way as the pieces. At 800 x 600, 362
        // becomes 282.8 and 378 becomes 295.3, so each shared edge must land on a single pixel
        // column for both of its neighbours.
        int screenLeft = Left, screenTop = Top, screenRight = Left + Width, screenBottom = Top + Height;
        ZDxDialog::DialogToScreen(screenLeft, screenTop);
        ZDxDialog::DialogToScreen(screenRight, screenBottom);
        // One counter for each screen pixel of the frame, holding the number of pieces whose
        // widget rectangle contains that pixel.
        std::vector<int> cover(size_t((screenRight - screenLeft) * (screenBottom - screenTop)), 0);
        for (ZDxControl* piece : pieces) {
            ASSERT_NE(piece, nullptr);
            // Update is called before the widget's m_x, m_y, m_width and m_height are read as the
            // piece's rectangle on the screen.
            piece->Update();
            const CWidgetControl& widget = *piece->GetWidgetControl();
            for (int y = widget.m_y; y < widget.m_y + widget.m_height; ++y)
                for (int x = widget.m_x; x < widget.m_x + widget.m_width; ++x) {
                    ASSERT_TRUE(x >= screenLeft && x < screenRight && y >= screenTop && y < screenBottom)
                        << "pixel " << x << ", " << y << " lies outside the frame";
                    ++cover[size_t((y - screenTop) * (screenRight - screenLeft) + (x - screenLeft))];
                }
        }
        // The frame is covered only if every counter is exactly 1. On failure the message splits
        // the count into gaps and overlaps.
        EXPECT_EQ(std::count(cover.begin(), cover.end(), 1), std::ptrdiff_t(cover.size()))
            << std::count(cover.begin(), cover.end(), 0) << " pixels uncovered, "
            << std::count_if(cover.begin(), cover.end(), [](int n) { return n > 1; }) << " covered twice";
    }
}

// Among the visible controls under the point, the one with the smallest area wins. first (50 x 20)
// and second (20 x 50) both cover 1000, so first wins because it was added earlier.
// SetHidden(true) and SetVisible(false) both take a control out of the test, and a point outside
// every control gives nullptr.
TEST(ZDxDialogHitTest, SmallestVisibleControlWinsAndTheEarlierOnATie) {
    ZDxDialog dialog;
    ZDxControl* big = dialog.AddStatic(u"Big", nullptr, 0, 0, 200, 200, u"");
    ZDxControl* first = dialog.AddButton(u"First", nullptr, 10, 10, 50, 20, u"");
    ZDxControl* second = dialog.AddButton(u"Second", nullptr, 10, 10, 20, 50, u"");
    EXPECT_EQ(dialog.HitTest(15, 15), first);
    EXPECT_EQ(dialog.HitTest(100, 100), big);
    first->SetHidden(true);
    EXPECT_EQ(dialog.HitTest(15, 15), second);
    second->SetVisible(false);
    EXPECT_EQ(dialog.HitTest(15, 15), big);
    EXPECT_EQ(dialog.HitTest(300, 300), nullptr);
}

// The control under the pointer lies relative to the dialog: a dialog away from the screen's corner finds it
// there, at any scale.
TEST(ZDxDialogHitTest, MouseMovesFindTheControlUnderThePointerOfAPlacedDialog) {
    ScaleGuard guard;
    for (const float scale : {1.0f, 0.78125f}) {
        ZDxDialog::SetScreenScale(scale, scale);
        ZDxDialog dialog;
        // The dialog lies at (262, 600) in base units, and the button's (130, 64) is relative to
        // the dialog.
        dialog.SetLocation(262, 600);
        ZDxControl* ok = dialog.AddButton(u"OkID", nullptr, 130, 64, 120, 32, u"OK");
        // Turns a base-unit point into screen pixels by multiplying by the scale and truncating,
        // then sends it packed in lParam as a mouse move.
        const auto moveTo = [&](float x, float y) {
            (void)dialog.MsgProc(nullptr, WM_MOUSEMOVE, 0, MAKELPARAM(int(x * scale), int(y * scale)));
            return dialog.GetCurrentMouseOverCtrl();
        };
        // 452 - 262 = 190 and 680 - 600 = 80, which lies inside the button's 130..249 by 64..95.
        EXPECT_EQ(moveTo(262 + 190, 600 + 80), ok) << scale;
        EXPECT_EQ(moveTo(190, 80), nullptr) << "the button's place from the screen's corner, at " << scale;
    }
}

TEST(ZDxDialogControls, AddRemoveAndPriorityEvents) {
    RecordingDialog dialog;
    // Adding a control reports moved, resized and added, in that order, each with value 0.
    ZDxControl* ok = dialog.AddButton(u"OkID", nullptr, 1, 2, 3, 4, u"OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(dialog.events, (std::vector<EventRecord>{{ZDX_EVENT_CONTROL_MOVED, ok, 0},
                                                       {ZDX_EVENT_CONTROL_RESIZED, ok, 0},
                                                       {ZDX_EVENT_CONTROL_ADDED, ok, 0}}));
    EXPECT_EQ(std::u16string(ok->GetID()), u"OkID");
    EXPECT_EQ(std::u16string(ok->GetText()), u"OK");
    // "OKID" differs from "OkID" only in case, so it counts as a duplicate and nothing is added.
    // An unknown type name also gives nullptr.
    EXPECT_EQ(dialog.AddStatic(u"OKID", nullptr, 0, 0, 1, 1, u""), nullptr) << "IDs compare without case";
    EXPECT_EQ(dialog.AddByType(u"ZDX_NOSUCH", u"X", nullptr, 0, 0, 1, 1, u""), nullptr);
    EXPECT_EQ(dialog.GetControlByID(u"okid"), ok);
    // The only control is its own next control, because the search wraps around.
    EXPECT_EQ(dialog.GetNextControl(ok), ok);

    dialog.events.clear();
    // A control moved to the front gets one less than the smallest priority, here 0 - 1 = -1.
    ok->MoveToFront();
    EXPECT_EQ(ok->GetPriority(), -1) << "the only control moves one in front of itself";
    // The clone keeps the original's location (1, 2) under its new ID.
    ZDxControl* clone = dialog.CloneControl(ok, u"CopyID");
    ASSERT_NE(clone, nullptr);
    int x = 0, y = 0;
    clone->GetLocation(x, y);
    EXPECT_EQ((std::array{x, y}), (std::array{1, 2}));
    clone->MoveToBack();
    EXPECT_EQ(clone->GetPriority(), 1) << "one behind the largest priority";
    // The first event after the clear is ok's priority change, which carries the new priority -1
    // as its value.
    EXPECT_EQ(dialog.events.front(), (EventRecord{ZDX_EVENT_PRIORITY_CHANGED, ok, -1}));

    dialog.events.clear();
    // Removal reports one event and succeeds once. A second removal of the same control returns
    // false, and only the clone is left.
    EXPECT_TRUE(dialog.RemoveControl(ok));
    EXPECT_EQ(dialog.events, (std::vector<EventRecord>{{ZDX_EVENT_CONTROL_REMOVED, ok, 0}}));
    EXPECT_FALSE(dialog.RemoveControl(ok));
    EXPECT_EQ(dialog.GetControlCount(), 1);
}

TEST(ZGUIDialogMailbox, ButtonClicksFillTheSlotAndHandlersRunFirst) {
    // The handler lambda captures nothing, so it records into a static vector that is cleared at
    // the start of each run.
    static std::vector<int64_t> handled;
    handled.clear();
    ZGUIDialog dialog;
    ZDxControl* start = dialog.AddButton(u"StartID", nullptr, 0, 0, 10, 10, u"");
    ZDxControl* quit = dialog.AddButton(u"QuitID", nullptr, 0, 20, 10, 10, u"");
    start->SetEventHandler(9, [](int64_t value) { handled.push_back(value); });
    EXPECT_FALSE(dialog.IsEvent());
    // Event 9 counts as a click, so it fills the slot, and the second click overwrites the first.
    // Only start has a handler, so the handler runs once, with value 0.
    dialog.OnEvent(9, start, 0);
    dialog.OnEvent(9, quit, 0);
    ASSERT_TRUE(dialog.IsEvent());
    // GetEvent returns the ID in the slot and empties it, so IsEvent is false afterwards.
    EXPECT_EQ(std::u16string(dialog.GetEvent()), u"QuitID") << "one slot, the last click wins";
    EXPECT_FALSE(dialog.IsEvent());
    EXPECT_EQ(handled, std::vector<int64_t>{0});
    dialog.OnEvent(12, start, 0);
    EXPECT_FALSE(dialog.IsEvent()) << "only clicks fill the slot";
    dialog.Disable();
    EXPECT_FALSE(dialog.IsEnabled());
}

TEST(ZGUIDialogMailbox, ButtonsOfADisabledDialogShowNeitherPointerNorFocus) {
    constexpr D3DCOLOR kNormal = 0xFF102030, kOver = 0xFFF0E0D0;
    ZGUIDialog dialog;
    ZDxControl* ok = dialog.AddButton(u"OkID", nullptr, 0, 0, 10, 10, u"");
    CWidgetControl* widget = ok->GetWidgetControl();
    CWidgetElement* face = ok->GetWidgetElement(0);
    // Every state except normal gets kOver. The colour the face settles on after a render
    // therefore shows whether the widget drew itself in its normal state.
    for (UINT state = 0; state < kWidgetStateCount; ++state)
        face->TextureColor.States[state] = state == WIDGET_STATE_NORMAL ? kNormal : kOver;
    widget->OnMouseEnter();
    // Ten seconds of elapsed time lets the blend reach the state's colour within one render, so no
    // device is needed.
    widget->Render(nullptr, 10.0f);
    EXPECT_EQ(WidgetColorToArgb(face->TextureColor.Current), kOver);
    // Once the dialog is disabled, the pointer that is still over the button no longer changes its
    // colour.
    dialog.Disable();
    widget->Render(nullptr, 10.0f);
    EXPECT_EQ(WidgetColorToArgb(face->TextureColor.Current), kNormal);
    widget->OnMouseLeave();
    widget->OnFocusIn();
    widget->Render(nullptr, 10.0f);
    EXPECT_EQ(WidgetColorToArgb(face->TextureColor.Current), kNormal) << "nor the focus";
}

class ZDxDialogLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process ID in the folder name keeps test processes that run side by side from
        // sharing one folder.
        folder_ = fs::temp_directory_path() / ("glimra-dialogs-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        root_ = folder_.u16string() + u"/";
        // The log is named relative to the root, so "errors.log" is created in folder_, where
        // Log() reads it.
        ZLog::SetRootSource(&ZDxDialogLoadTest::Root);
        engine_.ErrorLog = new ZLog(u"errors.log", u"test\n");
        // The code under test writes its errors through Global's ErrorLog. TearDown deletes that
        // log and resets Global to null.
        Global = &engine_;
    }
    void TearDown() override {
        delete engine_.ErrorLog;
        engine_.ErrorLog = nullptr;
        Global = nullptr;
        ZLog::SetRootSource(nullptr);
        fs::remove_all(folder_);
    }
    // SetRootSource takes a plain function, so the root string it returns must be static.
    static const char16_t* Root() { return root_.c_str(); }

    fs::path Write(const std::string& name, const std::string& bytes) const {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Reads the whole log again on each call, so every check sees every line written so far.
    std::string Log() const {
        std::ifstream in(folder_ / "errors.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
    ZGlobal engine_;
    static inline std::u16string root_;
};

TEST_F(ZDxDialogLoadTest, RefusedFilesLeaveTheDialogAsItWasAndAreLogged) {
    DialogFile twoStaticElements = SampleDialog();
    // The first control, a static, gets a copy of its single element, giving two elements where
    // its type allows one.
    twoStaticElements.controls[0].elements.push_back(twoStaticElements.controls[0].elements[0]);
    DialogFile unknownKind = SampleDialog();
    unknownKind.controls[2].typeName = u"ZDX_BOGUS";
    std::string truncated = WriteDialog(SampleDialog());
    // Cut to 140 bytes, so the declared six controls no longer fit in the file.
    truncated.resize(140);
    struct Case {
        std::string name, bytes, logged;
    };
    const Case cases[] = {
        {"elements.zgui", WriteDialog(twoStaticElements), "control 0: 2 elements where a ZDX_STATIC has 1"},
        {"unknown.zgui", WriteDialog(unknownKind), "control 2: unknown control type \"ZDX_BOGUS\""},
        {"short.zgui", truncated, "control count 6 is more than the file holds at byte 118"},
        {"missing.zgui", "", "it cannot be opened"},
    };
    // Each case gets a fresh dialog holding one control and a title, so a refused load can be
    // shown to leave both unchanged.
    for (const Case& c : cases) {
        ZDxDialog dialog;
        ASSERT_NE(dialog.AddButton(u"KeepID", nullptr, 1, 2, 3, 4, u"keep"), nullptr);
        dialog.SetText(u"Before");
        fs::path path = folder_ / c.name;
        // With no bytes, no file is written, so the load finds nothing at the path.
        if (!c.bytes.empty())
            path = Write(c.name, c.bytes);
        EXPECT_FALSE(dialog.Load(path.u16string().c_str())) << c.name;
        EXPECT_EQ(dialog.GetControlCount(), 1) << c.name;
        EXPECT_NE(dialog.GetControlByID(u"KeepID"), nullptr) << c.name;
        EXPECT_EQ(std::u16string(dialog.GetText()), u"Before") << c.name;
        // Every refusal line begins with "Glimra: dialog file" and the file's quoted path, and
        // then gives the reason.
        EXPECT_NE(Log().find("Glimra: dialog file \"" + path.string()), std::string::npos) << c.name;
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
    }
}

TEST_F(ZDxDialogLoadTest, RepeatedIdIsReadButNotAddedAndOldFilesKeepTheRectangle) {
    DialogFile file = SampleDialog();
    // "okid" matches an earlier button's ID ignoring case. Of the sample's six controls, five are
    // added, and the repeated record is still read through, so the records after it load normally.
    file.controls[2].id = u"okid";
    ZGUIDialog dialog;
    dialog.SetRootDir(root_.c_str());
    fs::create_directories(folder_ / "data" / "gui" / "dxgui");
    Write("data/gui/dxgui/repeat.zgui", WriteDialog(file));
    // With true, the name is looked up as root/data/gui/dxgui/<name>.zgui under the dialog's root
    // directory.
    ASSERT_TRUE(dialog.Load(u"repeat", true));
    EXPECT_EQ(dialog.GetControlCount(), 5);
    EXPECT_EQ(std::u16string(dialog.GetControlByID(u"OKID")->GetType()), u"ZDX_BUTTON");
    EXPECT_EQ(dialog.GetControlByIndex(2)->GetType(), std::u16string(u"ZDX_SLIDER")) << "the next record read normally";

    std::string versionOne;
    // Six little-endian 32-bit words: version 1, followed by zeros. The dialog loads with no
    // controls, and its location stays (7, 9) because such a file carries no rectangle.
    for (uint32_t value : {1u, 0u, 0u, 0u, 0u, 0u})
        for (int shift = 0; shift < 32; shift += 8)
            versionOne.push_back(char(value >> shift));
    dialog.SetLocation(7, 9);
    ASSERT_TRUE(dialog.Load(Write("old.zgui", versionOne).u16string().c_str()));
    int x = 0, y = 0;
    dialog.GetLocation(x, y);
    EXPECT_EQ((std::array{x, y}), (std::array{7, 9}));
    EXPECT_EQ(dialog.GetControlCount(), 0);

    const std::u16string longName(600, u'a');
    // A path of 600 units is longer than the 511 that the loader accepts.
    EXPECT_FALSE(dialog.Load(longName.c_str(), false)) << "a path beyond 511 units";
}

TEST(ZDxListControls, ListBoxItemsAndElementsThroughItsScrollBar) {
    ZDxDialog dialog;
    // Type names match without regard to case.
    auto* list = static_cast<ZDxListBox*>(dialog.AddByType(u"zdx_listbox", u"SavesID", nullptr, 0, 0, 200, 100, u""));
    ASSERT_NE(list, nullptr);
    CWidgetListBox* widget = list->GetWidgetListBox();
    ASSERT_NE(widget, nullptr);
    // The list's element indices run over its own elements first and then over its scroll bar's.
    // Index own is the bar's element 0, and any index past the end or below zero gives nullptr.
    const auto own = static_cast<int32_t>(widget->GetElementCount());
    const auto bar = static_cast<int32_t>(widget->GetScrollBar().GetElementCount());
    ASSERT_GT(bar, 0);
    EXPECT_EQ(list->GetElementCount(), own + bar);
    EXPECT_EQ(list->GetWidgetElement(own), widget->GetScrollBar().GetElement(0));
    EXPECT_EQ(list->GetWidgetElement(own + bar), nullptr);
    EXPECT_EQ(list->GetWidgetElement(-1), nullptr);

    EXPECT_EQ(std::u16string(list->GetSelectedText()), u"");
    EXPECT_EQ(list->AddItem(u"first", nullptr), S_OK);
    EXPECT_EQ(list->AddItem(u"second", nullptr), S_OK);
    // Items are numbered from 0, so 1 selects "second".
    list->SelectItem(1);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(std::u16string(list->GetSelectedText()), u"second");
    list->ClearItems();
    EXPECT_EQ(list->GetItemCount(), 0);

    ZDxControl* combo = dialog.AddComboBox(u"LevelID", nullptr, 0, 120, 100, 20, u"Level");
    ASSERT_NE(combo, nullptr);
    // The combo box stores its ID in lower case, and the lookup still finds it through
    // case-insensitive comparison.
    EXPECT_EQ(std::u16string(combo->GetID()), u"levelid") << "the combo box keeps its constructor's lower case";
    EXPECT_EQ(std::u16string(combo->GetText()), u"Level");
    EXPECT_EQ(dialog.GetControlByID(u"LEVELID"), combo);
}

TEST(ZDxListControls, EditBoxesKeepTheirTextAndScaleIt) {
    ZDxDialog dialog;
    auto* edit = static_cast<ZDxEditBox*>(dialog.AddEditBox(u"NameID", nullptr, 0, 0, 200, 30, u"Player"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(std::u16string(edit->GetID()), u"NameID");
    EXPECT_EQ(std::u16string(edit->GetText()), u"Player");
    // An edit box added through the dialog scales its text from creation.
    EXPECT_TRUE(edit->GetScaledText());
    ZDxControl* ime = dialog.AddByType(u"ZDX_IMEEDITBOX", u"ChatID", nullptr, 0, 40, 200, 30, u"hi");
    ASSERT_NE(ime, nullptr);
    EXPECT_EQ(std::u16string(ime->GetText()), u"hi");
    // The IME edit box has one element more than a plain edit box.
    EXPECT_EQ(ime->GetElementCount(), edit->GetElementCount() + 1) << "the input-language indicator";
}

} // namespace
