// The height a static control's text takes once its font wraps it in the control's width, for dialogs that lay
// themselves out around their texts.
#pragma once

class ZDxControl;

// The height in base units, or -1 when the text cannot be measured (no font made yet, no widget behind it).
[[nodiscard]] int WrappedTextHeight(ZDxControl& text);
