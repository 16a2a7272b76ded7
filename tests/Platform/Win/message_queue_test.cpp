#include "Platform/Win/Thread.h"
#include "tests/Platform/Win/window_test_support.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MessageQueue, PostedMessagesComeInOrderAndPeekCanLeaveThem) {
    TestWindow window;
    PostMessageW(window.handle(), WM_APP + 1, 1, 10);
    PostMessageW(window.handle(), WM_APP + 2, 2, 20);
    PostMessageW(nullptr, WM_APP + 3, 3, 30);

    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_APP + 1);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 2, WM_APP + 3, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP + 2);
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(intptr_t{-1}), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP + 3);
    EXPECT_EQ(msg.hwnd, nullptr);
    ASSERT_EQ(GetMessageW(&msg, window.handle(), 0, 0), 1);
    EXPECT_EQ(msg.message, WM_APP + 1);
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_EQ(msg.lParam, 10);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, DispatchAndSendReachTheProcedure) {
    TestWindow window;
    PostMessageW(window.handle(), WM_APP, 7, 8);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);
    SendMessageW(window.handle(), WM_APP + 1, 9, 10);
    const auto received = window.TakeReceived();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].message, WM_APP);
    EXPECT_EQ(received[0].wParam, 7u);
    EXPECT_EQ(received[1].message, WM_APP + 1);
    EXPECT_EQ(received[1].lParam, 10);
}

TEST(MessageQueue, QuitComesAfterEverythingElseAndEndsGetMessage) {
    TestWindow window;
    PostQuitMessage(3);
    PostMessageW(window.handle(), WM_APP, 0, 0);
    MSG msg{};
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_APP);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Input, painting and timers never hold the quit back: a loop that takes one message a frame while every frame
// brings a new pointer move (a pointer warped on a real display) still ends. Posted messages still come first.
TEST(MessageQueue, QuitComesBeforeInputPaintAndTimers) {
    TestWindow window;
    const UINT belowQuit[] = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_KEYDOWN, WM_CHAR, WM_PAINT, WM_TIMER};
    for (const UINT message : belowQuit)
        PostMessageW(window.handle(), message, 0, 0);
    PostQuitMessage(4);
    PostMessageW(window.handle(), WM_APP, 0, 0);

    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_APP);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    PostMessageW(window.handle(), WM_MOUSEMOVE, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 4u);
    // The quit is taken once; the input waits behind it, in its order.
    ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    for (size_t i = 1; i < std::size(belowQuit); ++i) {
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, belowQuit[i]);
    }
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(MessageQueue, AnotherThreadEndsTheLoopWithPostThreadMessage) {
    MSG msg{};
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // makes this thread's queue
    const DWORD mainThread = GetCurrentThreadId();
    std::thread poster([mainThread] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        PostThreadMessageW(mainThread, WM_QUIT, 5, 0);
    });
    const BOOL result = GetMessageW(&msg, nullptr, 0, 0);
    poster.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PostThreadMessageW(0x7FFFFFF0u, WM_QUIT, 0, 0));
}

TEST(MessageQueue, DestroyedWindowLosesItsMessagesAndIsRefused) {
    HWND gone;
    {
        TestWindow window;
        gone = window.handle();
        PostMessageW(gone, WM_APP, 0, 0);
    }
    MSG msg{};
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageW(gone, WM_APP, 0, 0));
    EXPECT_EQ(GetMessageW(&msg, gone, 0, 0), -1);
    EXPECT_EQ(SendMessageW(gone, WM_APP, 0, 0), 0);
}

} // namespace
