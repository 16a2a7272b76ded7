// The tool tips of the game's command, mode, special-option and menu buttons, found by their controls' string IDs.
#pragma once

// The tool tip of the control with this string ID (compared with case), or none.
const char16_t* WidgetToolTipText(const char16_t* controlId);
