// The question dialog: its layout around a centred box, its answers, and the quit question.
#include "tests/Game/Menus/menu_dialog_fixture.h"

#include "Platform/Win/User/Messages.h"

namespace {

using QuestionDialogTest = MenuDialogTest;

// The location and size of one control, read in a single call so the layout checks stay short.
struct Place {
    int x, y, width, height;
};

// The EXPECT_NE reports a missing control but lets the test go on, returning a zeroed Place
// instead of dereferencing null.
Place PlaceOf(ZGUIDialog& dialog, const char16_t* id) {
    Place place{};
    ZDxControl* control = dialog.GetControlByID(id);
    EXPECT_NE(control, nullptr);
    if (control) {
        control->GetLocation(place.x, place.y);
        control->GetSize(place.width, place.height);
    }
    return place;
}

TEST_F(QuestionDialogTest, LaysOutItsFrameTextsAndButtonsAroundTheCentredBox) {
    ZQuestionDialog& question = Menus.GetDialogs().GetQuestion();
    // A 300 x 200 box whose frame pieces are 16 wide leaves an inner box of 300 - 32 = 268 by 200
    // - 32 = 168.
    question.Show(ZQK_DELETE_PROFILE, u"Title", u"Text", 300, 200, u"Yes", u"No", {});
    ZGUIDialog& dialog = Top();
    ASSERT_EQ(TopName(), u"general");
    // Frame pieces of 16 x 16: the inner box is 268 x 168 from (362, 284).
    const Place topLeft = PlaceOf(dialog, u"tlID"), centre = PlaceOf(dialog, u"ccID"),
                bottomRight = PlaceOf(dialog, u"brID");
    EXPECT_EQ(topLeft.x, 362);
    EXPECT_EQ(topLeft.y, 284);
    // The centre piece starts one frame piece in from the top left: 362 + 16 = 378 and 284 + 16 =
    // 300. The bottom-right piece follows at 378 + 268 = 646 and 300 + 168 = 468.
    EXPECT_EQ(centre.x, 378);
    EXPECT_EQ(centre.y, 300);
    EXPECT_EQ(centre.width, 268);
    EXPECT_EQ(centre.height, 168);
    EXPECT_EQ(bottomRight.x, 646);
    EXPECT_EQ(bottomRight.y, 468);
    const Place title = PlaceOf(dialog, u"titleID"), text = PlaceOf(dialog, u"textID");
    // The title keeps an 8-wide margin on each side: 378 + 8 = 386, and 268 - 16 = 252.
    EXPECT_EQ(title.x, 386);
    EXPECT_EQ(title.width, 252);
    EXPECT_EQ(text.y, 300 + title.height + 8);
    // Two buttons of 110 share the inner width in three equal gaps of 16.
    const Place first = PlaceOf(dialog, u"ctrl1ID"), second = PlaceOf(dialog, u"ctrl2ID");
    EXPECT_EQ(first.x, 378 + 16);
    EXPECT_EQ(second.x, 378 + 16 + 110 + 16);
    // Two buttons and three gaps fill the inner width exactly: 16 + 110 + 16 + 110 + 16 = 268.
    // Their top sits at 284 + 168 - 36 = 416.
    EXPECT_EQ(first.y, 284 + 168 - 36);
    EXPECT_EQ(std::u16string(dialog.GetControlByID(u"ctrl2ID")->GetText()), u"No");

    // `dialog` still refers to the dialog from the first Show, so the checks below show that a
    // second Show reuses it.
    question.Show(ZQK_SAVE_NAME_ILLEGAL, u"Title", u"Text", 300, 200, u"OK", nullptr, {});
    EXPECT_FALSE(dialog.GetControlByID(u"ctrl2ID")->IsVisible());
    EXPECT_TRUE(dialog.GetControlByID(u"ctrl1ID")->IsVisible());
    // A single button is centred: 378 + (268 - 110) / 2 = 457.
    EXPECT_EQ(PlaceOf(dialog, u"ctrl1ID").x, 378 + (268 - 110) / 2);
}

TEST_F(QuestionDialogTest, TheFirstButtonRunsTheAskersActionAndTheOthersItsOtherAction) {
    ZQuestionDialog& question = Menus.GetDialogs().GetQuestion();
    Menus.LoadGUI(u"main_menu", true);
    struct Case {
        const char16_t* clicked;
        int firsts, others;
    };
    // Cancel counts as the other answer, just like the second button.
    for (const Case& answer : {Case{u"ctrl1ID", 1, 0}, Case{u"ctrl2ID", 0, 1}, Case{u"CancelID", 0, 1}}) {
        int firsts = 0, others = 0;
        // The key is resolved to the title "Delete saved game" and the first button's label
        // "Delete". The counters are new in each pass and are captured by reference.
        question.Ask(
            ZQK_DELETE_SAVEGAME, u"ZMM_DELETE_SAVED_GAME", true, [&] { ++firsts; }, [&] { ++others; });
        EXPECT_EQ(question.GetKind(), ZQK_DELETE_SAVEGAME);
        EXPECT_EQ(std::u16string(Control(u"titleID").GetText()), u"Delete saved game");
        EXPECT_EQ(std::u16string(Control(u"ctrl1ID").GetText()), u"Delete");
        EXPECT_FALSE(Menus.GetMenu(u"main_menu")->IsEnabled()) << "the menu below waits for the answer";
        Click(answer.clicked);
        // Narrows the first seven units of the button id into the failure message: "ctrl1ID"
        // appears whole, and "CancelID" appears as "CancelI".
        EXPECT_EQ(firsts, answer.firsts) << std::string(answer.clicked, answer.clicked + 7);
        EXPECT_EQ(others, answer.others);
        EXPECT_EQ(TopName(), u"main_menu") << "the question closes before its action";
        EXPECT_TRUE(Menus.GetMenu(u"main_menu")->IsEnabled());
    }
}

TEST_F(QuestionDialogTest, QuitPostsQuitOnYesAndResumesAPausedMissionOnNo) {
    MSG message{};
    // Empties the thread's message queue, so the later PeekMessageW calls see only what the quit
    // path posts.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    ZelkorSetGameState(ZGS_PLAYING);
    ZMenuManager::s_bQuitApplication = true;
    // Processing the quit flag clears it and asks the quit question.
    Menus.ProcessEvent(0.0f);
    EXPECT_FALSE(ZMenuManager::s_bQuitApplication);
    EXPECT_EQ(TopName(), u"general");
    EXPECT_EQ(Menus.GetDialogs().GetQuestion().GetKind(), ZQK_QUIT);
    EXPECT_EQ(ZelkorGetGameState(), ZGS_MENU_IN_GAME) << "the mission pauses while the question is asked";
    Click(u"ctrl2ID");
    EXPECT_EQ(ZelkorGetGameState(), ZGS_PLAYING);
    // Answering no posts nothing.
    EXPECT_FALSE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));

    ZelkorSetGameState(ZGS_MENU);
    Menus.QuitApp();
    Click(u"ctrl2ID");
    EXPECT_EQ(ZelkorGetGameState(), ZGS_MENU) << "outside a mission no answer starts one";
    Menus.QuitApp();
    // Answering yes posts WM_QUIT to this thread's queue.
    Click(u"ctrl1ID");
    ASSERT_TRUE(PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
}

} // namespace
