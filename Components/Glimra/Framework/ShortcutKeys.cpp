#include "Components/Glimra/Framework/FrameworkUtilities.h"

#include "Platform/Win/User/SystemKeys.h"

void AllowShortcutKeys(bool allow) {
    FrameworkState& state = GetFrameworkState();
    state.Set(&FrameworkFields::shortcutKeysAllowedNow, allow);
    if (const HWND window = state.Get(&FrameworkFields::deviceFullScreenWindow))
        Win::KeepSystemKeys(window, allow ? FALSE : TRUE);
}
