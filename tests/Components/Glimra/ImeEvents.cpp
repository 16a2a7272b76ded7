#include "tests/Components/Glimra/ImeEvents.h"

#include "Platform/Win/User/SdlWindow.h"
#include "Platform/Win/User/WinUser.h"

#include <gtest/gtest.h>

#include <cstring>

namespace GlimraTest {

SDL_Event TextEditing(HWND window, const char* text, int start, int length) {
    SDL_Event event{};
    const uint32_t windowId = SDL_GetWindowID(Win::SdlWindowOf(window));
    if (std::strlen(text) >= sizeof(event.edit.text)) {
        event.type = SDL_TEXTEDITING_EXT;
        event.editExt.windowID = windowId;
        event.editExt.text = SDL_strdup(text);
        event.editExt.start = start;
        event.editExt.length = length;
        return event;
    }
    event.type = SDL_TEXTEDITING;
    event.edit.windowID = windowId;
    std::strncpy(event.edit.text, text, sizeof(event.edit.text) - 1);
    event.edit.start = start;
    event.edit.length = length;
    return event;
}

SDL_Event TextInput(HWND window, const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(Win::SdlWindowOf(window));
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

void DeliverToDialog(const SDL_Event& event, HWND window, CWidgetDialog& dialog) {
    SDL_Event pushed = event;
    ASSERT_EQ(SDL_PushEvent(&pushed), 1);
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        dialog.MsgProc(window, msg.message, msg.wParam, msg.lParam);
}

} // namespace GlimraTest
