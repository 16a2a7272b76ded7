// Texts cut to a box that cannot grow to them: the cut comes at the text's end and is marked with an ellipsis, so
// that the player reads the start and sees that more was there.
#pragma once

class ZDxControl;

// The mark put after the last character kept.
inline constexpr char16_t CutTextMark[] = u"\u2026";

// Cuts the static control's text at its end so that, wrapped in the control's width, it takes at most `height` base
// units, the mark after the last character kept; true when it was cut. A text that cannot be measured (no font made
// yet) is left as it is.
bool CutTextToHeight(ZDxControl& text, int height);
// Cuts the control's one-line text so that it fits the control's width, the mark after the last character kept; true
// when it was cut. A text that cannot be measured is left as it is.
bool CutTextToWidth(ZDxControl& text);
