#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/SdlWindow.h"
#include "tests/Platform/Win/window_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<UINT> MessagesOf(const std::vector<ReceivedMessage>& received) {
    std::vector<UINT> messages;
    for (const ReceivedMessage& r : received)
        messages.push_back(r.message);
    return messages;
}

int CountOf(const std::vector<ReceivedMessage>& received, UINT message) {
    return static_cast<int>(std::count_if(received.begin(), received.end(),
                                          [message](const ReceivedMessage& r) { return r.message == message; }));
}

LRESULT RefusingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        return -1;
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Window, CreationHandsOverParametersAndShowingActivates) {
    static void* seenParam = nullptr;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_CREATE)
            seenParam = reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams;
        TestWindow::received.push_back({message, wParam, lParam});
        return DefWindowProcW(window, message, wParam, lParam);
    };
    windowClass.lpszClassName = u"CreationTestClass";
    windowClass.hCursor = reinterpret_cast<HCURSOR>(uintptr_t{0x1234});
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    EXPECT_EQ(RegisterClassExW(&windowClass), 0) << "a class name is registered once";

    int param = 0;
    TestWindow::received.clear();
    HWND window = CreateWindowExW(0, u"creationtestclass", u"Title", WS_POPUP | WS_VISIBLE, 0, 0, 2, 3, nullptr,
                                  nullptr, nullptr, &param);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(seenParam, &param);
    const auto received = TestWindow::received;
    const std::vector<UINT> messages = MessagesOf(received);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[0], WM_NCCREATE);
    EXPECT_EQ(messages[1], WM_CREATE);
    EXPECT_EQ(CountOf(received, WM_SIZE), 1);
    EXPECT_EQ(CountOf(received, WM_ACTIVATE), 1);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HCURSOR), 0x1234u);
    EXPECT_EQ(GetClassLongPtrW(window, GWL_STYLE), 0u);

    char16_t title[4];
    EXPECT_EQ(GetWindowTextW(window, title, 4), 3);
    EXPECT_EQ(std::u16string(title), u"Tit");
    ASSERT_NE(Win::SdlWindowOf(window), nullptr);

    EXPECT_FALSE(UnregisterClassW(u"CreationTestClass", nullptr)) << "a window of the class still exists";
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(Win::SdlWindowOf(window), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_TRUE(UnregisterClassW(u"CreationTestClass", nullptr));
}

TEST(Window, CreationRefusedByTheProcedureGivesNull) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = RefusingProcedure;
    windowClass.lpszClassName = u"RefusingClass";
    ASSERT_NE(RegisterClassExW(&windowClass), 0);
    EXPECT_EQ(CreateWindowExW(0, u"RefusingClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

TEST(Window, RectanglesOfPopupAndFramedWindows) {
    TestWindow popup(WS_POPUP, 100, 50, 320, 200);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(popup.handle(), &rect));
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 200);
    ASSERT_TRUE(GetWindowRect(popup.handle(), &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);

    TestWindow framed(WS_OVERLAPPEDWINDOW, 10, 20, 400, 300);
    RECT client{}, outer{};
    GetClientRect(framed.handle(), &client);
    GetWindowRect(framed.handle(), &outer);
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(outer.right - outer.left, 400);
    EXPECT_EQ(outer.bottom - outer.top, 300);
    RECT adjusted = client;
    AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_EQ(adjusted.right - adjusted.left, 400);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 300);

    POINT point{5, 6};
    ClientToScreen(framed.handle(), &point);
    EXPECT_EQ(point.x, 10 - adjusted.left + 5);
    EXPECT_EQ(point.y, 20 - adjusted.top + 6);
    ScreenToClient(framed.handle(), &point);
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 6);
}

TEST(Window, ResizingSendsOneSizeMessage) {
    TestWindow window(WS_POPUP, 0, 0, 320, 200);
    ASSERT_TRUE(SetWindowPos(window.handle(), HWND_TOP, 0, 0, 640, 480, SWP_SHOWWINDOW));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    const auto received = window.TakeReceived();
    ASSERT_EQ(CountOf(received, WM_SIZE), 1);
    const auto size = std::find_if(received.begin(), received.end(), [](auto& r) { return r.message == WM_SIZE; });
    EXPECT_EQ(size->wParam, SIZE_RESTORED);
    EXPECT_EQ(size->lParam, MAKELPARAM(640, 480));
    EXPECT_EQ(CountOf(received, WM_ENTERSIZEMOVE), 0) << "the program's own resizing is no sizing loop";
    EXPECT_EQ(CountOf(received, WM_EXITSIZEMOVE), 0);
}

SDL_Event WindowEvent(uint32_t windowId, Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = kind;
    return event;
}

// The user (through the window manager) drags the window's frame or caption: SDL reports each step; the procedure
// hears the new size and position once per pump, between WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE, as at the end of a
// drag. A report that changes nothing sends nothing.
TEST(Window, SizeAndPositionGivenByTheUserComeAsOneSizingLoop) {
    TestWindow window(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 40, 30, 320, 200);
    SDL_Window* sdl = Win::SdlWindowOf(window.handle());
    ASSERT_NE(sdl, nullptr);
    SDL_SetWindowSize(sdl, 500, 400);
    SDL_SetWindowPosition(sdl, 70, 90);
    Push(WindowEvent(window.sdlId(), SDL_WINDOWEVENT_SIZE_CHANGED));
    Push(WindowEvent(window.sdlId(), SDL_WINDOWEVENT_SIZE_CHANGED));
    Push(WindowEvent(window.sdlId(), SDL_WINDOWEVENT_MOVED));
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const auto received = window.TakeReceived();
    ASSERT_EQ(MessagesOf(received), (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_SIZE, WM_MOVE, WM_EXITSIZEMOVE}));
    EXPECT_EQ(received[1].wParam, SIZE_RESTORED);
    EXPECT_EQ(received[1].lParam, MAKELPARAM(500, 400));
    EXPECT_EQ(received[2].lParam, MAKELPARAM(70, 90));
    RECT client{};
    GetClientRect(window.handle(), &client);
    EXPECT_EQ(client.right, 500);
    EXPECT_EQ(client.bottom, 400);

    Push(WindowEvent(window.sdlId(), SDL_WINDOWEVENT_SIZE_CHANGED));
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_TRUE(window.TakeReceived().empty()) << "nothing changed since the last report";

    ShowWindow(window.handle(), SW_MINIMIZE);
    window.Drain();
    SDL_SetWindowSize(sdl, 300, 300);
    Push(WindowEvent(window.sdlId(), SDL_WINDOWEVENT_SIZE_CHANGED));
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_EQ(CountOf(window.TakeReceived(), WM_ENTERSIZEMOVE), 0) << "a minimised window is not being sized";
}

// Before each mouse move and button press the window under the pointer is asked for the pointer's shape, with the
// hit-test code of the client area and the mouse message; not while a window has captured the mouse.
TEST(Window, MouseInputAsksTheWindowUnderThePointerForItsShape) {
    TestWindow window;
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = window.sdlId();
    move.motion.x = 5;
    move.motion.y = 6;
    Push(move);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = window.sdlId();
    press.button.button = SDL_BUTTON_RIGHT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = 1;
    Push(press);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    const auto received = window.TakeReceived();
    ASSERT_EQ(MessagesOf(received), (std::vector<UINT>{WM_SETCURSOR, WM_SETCURSOR, WM_MOUSEMOVE, WM_RBUTTONDOWN}));
    EXPECT_EQ(received[0].wParam, reinterpret_cast<WPARAM>(window.handle()));
    EXPECT_EQ(received[0].lParam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(received[1].lParam, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));

    press.type = SDL_MOUSEBUTTONUP;
    press.button.state = SDL_RELEASED;
    Push(press);
    window.Drain();
    SetCapture(window.handle());
    Push(move);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    EXPECT_EQ(MessagesOf(window.TakeReceived()), (std::vector<UINT>{WM_MOUSEMOVE}));
    ReleaseCapture();
    window.Drain();
}

TEST(Window, UserDataAndProcedureCanBeReplaced) {
    TestWindow window;
    EXPECT_EQ(SetWindowLongPtrW(window.handle(), GWLP_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtrW(window.handle(), GWLP_USERDATA), 1234);
    static int calls = 0;
    WNDPROC replacement = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        ++calls;
        return DefWindowProcW(window, message, wParam, lParam);
    };
    const LONG_PTR old = SetWindowLongPtrW(window.handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement));
    SendMessageW(window.handle(), WM_APP, 0, 0);
    EXPECT_EQ(calls, 1);
    SetWindowLongPtrW(window.handle(), GWLP_WNDPROC, old);
}

TEST(Window, FocusChangesSendActivationMessages) {
    TestWindow window;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window.sdlId();
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
    window.Drain();
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(event);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const auto received = window.TakeReceived();
    ASSERT_EQ(MessagesOf(received), (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_EQ(received[0].wParam, 1u);
    EXPECT_EQ(received[1].wParam, WA_ACTIVE);
    EXPECT_EQ(GetForegroundWindow(), window.handle());

    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const auto lost = window.TakeReceived();
    ASSERT_EQ(MessagesOf(lost), (std::vector<UINT>{WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS}));
    EXPECT_EQ(lost[0].wParam, WA_INACTIVE);
    EXPECT_EQ(lost[1].wParam, 0u);
}

TEST(Window, CloseButtonReachesTheProcedureAndDefaultDestroys) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    {
        TestWindow kept;
        TestWindow::keepOnClose = true;
        event.window.windowID = kept.sdlId();
        Push(event);
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        EXPECT_EQ(MessagesOf(kept.TakeReceived()), (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
        EXPECT_TRUE(IsWindow(kept.handle()));
    }
    TestWindow closed;
    event.window.windowID = closed.sdlId();
    Push(event);
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    const auto received = closed.TakeReceived();
    EXPECT_EQ(CountOf(received, WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(closed.handle()));
}

TEST(Window, AltF4ClosesThroughDefaultProcessing) {
    TestWindow window;
    TestWindow::keepOnClose = true;
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_LALT, true));
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_F4, true));
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_F4, false));
    Push(KeyEvent(window.sdlId(), SDL_SCANCODE_LALT, false));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(CountOf(window.TakeReceived(), WM_CLOSE), 1);
}

TEST(Window, ScreenMetricsComeFromTheDisplay) {
    TestWindow window;
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
}

} // namespace
