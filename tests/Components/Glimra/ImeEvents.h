// SDL's text events for a window, and their delivery through the window layer to a toolkit dialog as the messages
// they become.
#pragma once

#include "Components/Glimra/Widgets/WidgetDialog.h"

#include <SDL.h>

namespace GlimraTest {

// The input method's text-editing event: the composed text (UTF-8), its cursor and its selected clause in
// characters; a text longer than the plain event holds comes in the extended one, which its delivery frees.
SDL_Event TextEditing(HWND window, const char* text, int start, int length);
// Text the input method committed (UTF-8).
SDL_Event TextInput(HWND window, const char* text);
// Pushes the event and hands every message it becomes to the dialog.
void DeliverToDialog(const SDL_Event& event, HWND window, CWidgetDialog& dialog);

} // namespace GlimraTest
