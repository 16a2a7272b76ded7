// Small helpers the menu pages share: controls looked up by id, each doing nothing when the dialog file lacks the
// control.
#pragma once

#include <cstdint>

class ZGUIDialog;

void ShowControl(ZGUIDialog& dialog, const char16_t* id, bool visible);
void SetControlText(ZGUIDialog& dialog, const char16_t* id, const char16_t* text);
void SetControlTextColor(ZGUIDialog& dialog, const char16_t* id, uint32_t colour);
