// One drawing layer of a toolkit control: which texture and font of the dialog it uses, the texel rectangle it
// shows and the animated texture and font colours of each control state.
#pragma once

#include "Platform/Direct3D9/D3D9.h"
#include "Platform/Win/WinTypes.h"

#include <array>
#include <cstdint>

// Control kinds as GetType reports them.
enum WidgetControlType : uint32_t {
    WIDGET_CONTROL_BUTTON = 0,
    WIDGET_CONTROL_STATIC = 1,
    WIDGET_CONTROL_CHECKBOX = 2,
    WIDGET_CONTROL_RADIOBUTTON = 3,
    WIDGET_CONTROL_COMBOBOX = 4,
    WIDGET_CONTROL_SLIDER = 5,
    WIDGET_CONTROL_EDITBOX = 6,
    WIDGET_CONTROL_IMEEDITBOX = 7,
    WIDGET_CONTROL_LISTBOX = 8,
    WIDGET_CONTROL_SCROLLBAR = 9,
};

// Control states; each indexes the six colours of a blend colour.
enum WidgetControlState : uint32_t {
    WIDGET_STATE_NORMAL = 0,
    WIDGET_STATE_DISABLED = 1,
    WIDGET_STATE_HIDDEN = 2,
    WIDGET_STATE_FOCUS = 3,
    WIDGET_STATE_MOUSEOVER = 4,
    WIDGET_STATE_PRESSED = 5,
};
constexpr size_t kWidgetStateCount = 6;

// Events the toolkit reports through a dialog's callback.
enum WidgetEvent : uint32_t {
    WIDGET_EVENT_BUTTON_CLICKED = 9,
    WIDGET_EVENT_COMBOBOX_SELECTION_CHANGED = 10,
    WIDGET_EVENT_RADIOBUTTON_CHANGED = 11,
    WIDGET_EVENT_CHECKBOX_CHANGED = 12,
    WIDGET_EVENT_SLIDER_VALUE_CHANGED = 13,
    WIDGET_EVENT_EDITBOX_STRING = 14,
    WIDGET_EVENT_EDITBOX_CHANGE = 15,
    WIDGET_EVENT_LISTBOX_ITEM_DBLCLK = 16,
    WIDGET_EVENT_LISTBOX_SELECTION = 17,
};

// A colour as four channels from 0 to 1.
struct WidgetColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// A colour per control state and the current colour, which moves towards a state's colour as frames pass.
struct CWidgetBlendColor {
    std::array<D3DCOLOR, kWidgetStateCount> States{};
    WidgetColorF Current;

    void Init(D3DCOLOR defaultColor, D3DCOLOR disabledColor = 0xC8808080, D3DCOLOR hiddenColor = 0);
    // Each channel closes the gap to the state's colour by 1 - rate^(30 * elapsed); rate 0 jumps at once.
    void Blend(uint32_t state, float elapsedTime, float rate = 0.7f);
    void SetCurrent(uint32_t state);
};

struct CWidgetElement {
    uint32_t iTexture = 0;
    uint32_t iFont = 0;
    DWORD dwTextFormat = 0;
    RECT rcTexture{};
    CWidgetBlendColor TextureColor;
    CWidgetBlendColor FontColor;
    D3DCOLOR dwShadowColor = 0;

    // Current colours become the hidden state's colours.
    void Refresh();
};

// The current colour as ARGB: each channel clamped to 0..1, scaled to 255 and rounded.
D3DCOLOR WidgetColorToArgb(const WidgetColorF& color);
// The ARGB colour as four channels from 0 to 1.
WidgetColorF WidgetColorFromArgb(D3DCOLOR color);
