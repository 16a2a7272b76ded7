// Blend colours and elements of the widget toolkit.
#include "Components/Glimra/Widgets/WidgetElement.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Adding 0.5 before truncation rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, and
// anything out of range clamps to 0 or 255.
DWORD ChannelByte(float channel) {
    return static_cast<DWORD>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

// Disabled and hidden override the fill; Current starts at the hidden colour, so the first Blend
// fades the layer in from it.
void CWidgetBlendColor::Init(D3DCOLOR defaultColor, D3DCOLOR disabledColor, D3DCOLOR hiddenColor) {
    States.fill(defaultColor);
    States[WIDGET_STATE_DISABLED] = disabledColor;
    States[WIDGET_STATE_HIDDEN] = hiddenColor;
    Current = WidgetColorFromArgb(hiddenColor);
}

void CWidgetBlendColor::Blend(uint32_t state, float elapsedTime, float rate) {
    assert(state < kWidgetStateCount);
    const WidgetColorF target = WidgetColorFromArgb(States[state]);
    // The exponent keeps the speed frame-rate independent: at 30 fps a frame closes 0.3 of the
    // gap, and at 60 fps each frame closes about 0.163, since 0.837 squared is about 0.70. Zero
    // elapsed time leaves Current unchanged.
    const float factor = 1.0f - std::pow(rate, 30.0f * elapsedTime);
    Current.r += (target.r - Current.r) * factor;
    Current.g += (target.g - Current.g) * factor;
    Current.b += (target.b - Current.b) * factor;
    Current.a += (target.a - Current.a) * factor;
}

void CWidgetBlendColor::SetCurrent(uint32_t state) {
    assert(state < kWidgetStateCount);
    Current = WidgetColorFromArgb(States[state]);
}

// The next Blend then fades in from the hidden colour, as after Init.
void CWidgetElement::Refresh() {
    TextureColor.SetCurrent(WIDGET_STATE_HIDDEN);
    FontColor.SetCurrent(WIDGET_STATE_HIDDEN);
}

D3DCOLOR WidgetColorToArgb(const WidgetColorF& color) {
    return (ChannelByte(color.a) << 24) | (ChannelByte(color.r) << 16) | (ChannelByte(color.g) << 8) |
           ChannelByte(color.b);
}

// The initializer follows the struct's r, g, b, a order, so alpha comes last from the top byte:
// 0x80FF0000 gives r 1, g 0, b 0, a about 0.502.
WidgetColorF WidgetColorFromArgb(D3DCOLOR color) {
    return {static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
            static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>((color >> 24) & 0xFF) / 255.0f};
}
