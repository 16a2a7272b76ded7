#include "Platform/Win/User/MessageQueue.h"

#include "Platform/Win/User/Cursor.h"
#include "Platform/Win/User/KeyState.h"
#include "Platform/Win/User/Messages.h"
#include "Platform/Win/User/VirtualKeys.h"
#include "Platform/Win/User/Window.h"
#include "Platform/Win/User/WindowRegistry.h"

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Win::Detail {
namespace {

struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<MSG> messages;
    bool quit = false;
    int quitCode = 0;
};

std::mutex queuesMutex;
std::unordered_map<uint32_t, std::shared_ptr<ThreadQueue>> queues;

// Drops the thread's queue when the thread ends, so its id may be reused cleanly.
struct QueueOwner {
    uint32_t threadId = 0;
    ~QueueOwner() {
        if (threadId) {
            std::lock_guard lock(queuesMutex);
            queues.erase(threadId);
        }
    }
};
thread_local QueueOwner queueOwner;

std::shared_ptr<ThreadQueue> QueueOf(uint32_t threadId) {
    std::lock_guard lock(queuesMutex);
    auto it = queues.find(threadId);
    return it == queues.end() ? nullptr : it->second;
}

// The calling thread's queue, made on first use as the platform does.
std::shared_ptr<ThreadQueue> OwnQueue() {
    const uint32_t id = CurrentThreadId();
    std::lock_guard lock(queuesMutex);
    auto& queue = queues[id];
    if (!queue) {
        queue = std::make_shared<ThreadQueue>();
        queueOwner.threadId = id;
    }
    return queue;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{window, message, wParam, lParam, SDL_GetTicks(), {}};
    GetCursorPos(&msg.pt);
    return msg;
}

bool Passes(const MSG& msg, HWND window, UINT first, UINT last) {
    if (window == reinterpret_cast<HWND>(intptr_t{-1})) {
        if (msg.hwnd)
            return false;
    } else if (window && msg.hwnd != window) {
        return false;
    }
    return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

// Keyboard and mouse input, painting and timers rank below the quit flag, as on the platform: a program whose
// input never runs dry (a pointer warped every frame reports a move every frame) still receives its WM_QUIT.
bool RanksBelowQuit(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           message == WM_PAINT || message == WM_TIMER;
}

bool Fetch(ThreadQueue& queue, MSG* out, HWND window, UINT first, UINT last, bool remove) {
    std::lock_guard lock(queue.mutex);
    const bool threadFilter = !window || window == reinterpret_cast<HWND>(intptr_t{-1});
    const bool quitPasses =
        queue.quit && threadFilter && ((first == 0 && last == 0) || (WM_QUIT >= first && WM_QUIT <= last));
    const auto takeQuit = [&] {
        *out = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
        if (remove)
            queue.quit = false;
        return true;
    };
    for (auto it = queue.messages.begin(); it != queue.messages.end(); ++it) {
        if (!Passes(*it, window, first, last) || (quitPasses && RanksBelowQuit(it->message)))
            continue;
        *out = *it;
        if (remove)
            queue.messages.erase(it);
        return true;
    }
    return quitPasses && takeQuit();
}

} // namespace

bool PostToThread(uint32_t threadId, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> queue = QueueOf(threadId);
    if (!queue)
        return false;
    const MSG msg = MakeMessage(window, message, wParam, lParam);
    {
        std::lock_guard lock(queue->mutex);
        bool merged = false;
        if (message == WM_MOUSEMOVE && !queue->messages.empty()) {
            MSG& lastMsg = queue->messages.back();
            if (lastMsg.message == WM_MOUSEMOVE && lastMsg.hwnd == window) {
                lastMsg = msg;
                merged = true;
            }
        } else if (message == WM_PAINT) {
            for (const MSG& queued : queue->messages)
                merged = merged || (queued.message == WM_PAINT && queued.hwnd == window);
        }
        if (!merged)
            queue->messages.push_back(msg);
    }
    queue->posted.notify_all();
    return true;
}

bool PostToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const uint32_t owner = OwnerThreadOf(window);
    return owner && PostToThread(owner, window, message, wParam, lParam);
}

void PostToFront(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> queue = OwnQueue();
    std::lock_guard lock(queue->mutex);
    queue->messages.push_front(MakeMessage(window, message, wParam, lParam));
}

void PurgeMessagesOf(HWND window) {
    std::lock_guard lock(queuesMutex);
    for (auto& [id, queue] : queues) {
        std::lock_guard queueLock(queue->mutex);
        std::erase_if(queue->messages, [window](const MSG& msg) { return msg.hwnd == window; });
    }
}

} // namespace Win::Detail

using namespace Win::Detail;

BOOL PeekMessageW(MSG* msg, HWND window, UINT first, UINT last, UINT removal) {
    if (!msg)
        return FALSE;
    std::shared_ptr<ThreadQueue> queue = OwnQueue();
    PumpEvents();
    return Fetch(*queue, msg, window, first, last, (removal & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last) {
    if (!msg)
        return -1;
    if (window && window != reinterpret_cast<HWND>(intptr_t{-1}) && !IsWindow(window))
        return -1;
    std::shared_ptr<ThreadQueue> queue = OwnQueue();
    for (;;) {
        PumpEvents();
        if (Fetch(*queue, msg, window, first, last, true))
            return msg->message == WM_QUIT ? 0 : 1;
        if (CurrentThreadId() == VideoThreadId()) {
            SDL_WaitEventTimeout(nullptr, 10);
        } else {
            std::unique_lock lock(queue->mutex);
            queue->posted.wait_for(lock, std::chrono::milliseconds(10));
        }
    }
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg)
        return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP && msg->message != WM_SYSKEYDOWN &&
        msg->message != WM_SYSKEYUP)
        return FALSE;
    if (msg->message != WM_KEYDOWN)
        return TRUE;
    const int key = static_cast<int>(msg->wParam);
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    char16_t character = 0;
    if (key == VK_BACK || key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE)
        character = static_cast<char16_t>(key == VK_ESCAPE ? 0x1B : key);
    else if (control && !alt && key >= 'A' && key <= 'Z')
        character = static_cast<char16_t>(key - 'A' + 1);
    if (character)
        PostToFront(msg->hwnd, WM_CHAR, character, msg->lParam);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg || !msg->hwnd)
        return 0;
    WNDPROC proc = ProcedureOf(msg->hwnd);
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window) {
        OwnQueue();
        return PostToThread(CurrentThreadId(), nullptr, message, wParam, lParam) ? TRUE : FALSE;
    }
    return PostToOwner(window, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = ProcedureOf(window);
    return proc ? proc(window, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) {
    std::shared_ptr<ThreadQueue> queue = OwnQueue();
    {
        std::lock_guard lock(queue->mutex);
        queue->quit = true;
        queue->quitCode = exitCode;
    }
    queue->posted.notify_all();
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostToThread(threadId, nullptr, message, wParam, lParam) ? TRUE : FALSE;
}
