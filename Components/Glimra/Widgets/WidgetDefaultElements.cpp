// The default element of every control kind, installed in each new dialog, and the caption element.
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include <initializer_list>
#include <utility>

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFF;
constexpr D3DCOLOR kBlack = 0xFF000000;

using StateColor = std::pair<UINT, D3DCOLOR>;

// Writes only the listed states. Every other state keeps the value the colour already held, which
// after Row is the fresh texture default.
void SetStates(CWidgetBlendColor& color, std::initializer_list<StateColor> states) {
    for (const auto& [state, value] : states)
        color.States[state] = value;
}

// Starts a row: the texture rectangle and a fresh texture colour.
CWidgetElement& Row(CWidgetElement& element, RECT texture, D3DCOLOR textureDefault = kWhite) {
    // Row resets only the texture rectangle and the texture colour. FontColor carries over from
    // the previous row, so a row that does not call FontColor.Init inherits the previous row's
    // font colours.
    element.rcTexture = texture;
    element.TextureColor.Init(textureDefault);
    return element;
}

} // namespace

// The caption element sets only its normal state and then blends it. The control defaults below
// share one scratch element that is rewritten and copied row by row.
void CWidgetDialog::InitDefaultElements() {
    m_CapElement.rcTexture = RECT{17, 269, 241, 287};
    m_CapElement.TextureColor.States[WIDGET_STATE_NORMAL] = kWhite;
    m_CapElement.FontColor.States[WIDGET_STATE_NORMAL] = kWhite;
    m_CapElement.TextureColor.Blend(WIDGET_STATE_NORMAL, 10.0f);
    m_CapElement.FontColor.Blend(WIDGET_STATE_NORMAL, 10.0f);

    CWidgetElement element;
    // SetDefaultElement copies the element, so reusing the one scratch element for every row is
    // fine. Its result is dropped because it fails only on a null element, which cannot happen
    // here.
    const auto install = [this, &element](UINT kind, UINT index) { (void)SetDefaultElement(kind, index, &element); };

    Row(element, RECT{0, 0, 0, 0});
    SetStates(element.TextureColor, {{WIDGET_STATE_NORMAL, kWhite}, {WIDGET_STATE_PRESSED, kWhite}});
    element.FontColor.Init(kWhite);
    SetStates(element.FontColor, {{WIDGET_STATE_DISABLED, 0xFFC8C8C8}});
    install(WIDGET_CONTROL_STATIC, 0);

    Row(element, RECT{0, 0, 136, 54});
    SetStates(element.TextureColor, {{WIDGET_STATE_NORMAL, kWhite}, {WIDGET_STATE_PRESSED, kWhite}});
    element.FontColor.Init(kWhite);
    SetStates(element.FontColor, {{WIDGET_STATE_MOUSEOVER, kBlack}});
    install(WIDGET_CONTROL_BUTTON, 0);

    // This row uses a different texture default, so only focus, mouse over and pressed take
    // kWhite. Its font colours are the button row's (white, black on mouse over), since Row leaves
    // FontColor alone.
    Row(element, RECT{136, 0, 272, 54}, 0x00FFFFFF);
    SetStates(element.TextureColor,
              {{WIDGET_STATE_FOCUS, kWhite}, {WIDGET_STATE_MOUSEOVER, kWhite}, {WIDGET_STATE_PRESSED, kWhite}});
    install(WIDGET_CONTROL_BUTTON, 1);

    Row(element, RECT{0, 54, 27, 81});
    element.FontColor.Init(kWhite);
    SetStates(element.FontColor, {{WIDGET_STATE_DISABLED, 0xDCC8C8C8}});
    SetStates(element.TextureColor,
              {{WIDGET_STATE_NORMAL, 0xC8FFFFFF}, {WIDGET_STATE_FOCUS, kWhite}, {WIDGET_STATE_PRESSED, kWhite}});
    install(WIDGET_CONTROL_CHECKBOX, 0);

    // The second check box row sets no colours. It keeps the font colours of the row above and
    // only the fresh texture default.
    Row(element, RECT{27, 54, 54, 81});
    install(WIDGET_CONTROL_CHECKBOX, 1);

    Row(element, RECT{54, 54, 81, 81});
    element.FontColor.Init(kWhite);
    SetStates(element.FontColor, {{WIDGET_STATE_DISABLED, 0xDCC8C8C8}});
    SetStates(element.TextureColor,
              {{WIDGET_STATE_NORMAL, 0xC8FFFFFF}, {WIDGET_STATE_FOCUS, 0xDCFFFFFF}, {WIDGET_STATE_PRESSED, kWhite}});
    install(WIDGET_CONTROL_RADIOBUTTON, 0);

    // As with the check box, the second radio row takes the first row's font colours and a plain
    // texture default.
    Row(element, RECT{81, 54, 108, 81});
    install(WIDGET_CONTROL_RADIOBUTTON, 1);

    Row(element, RECT{7, 81, 247, 123});
    element.FontColor.Init(kWhite);
    SetStates(
        element.TextureColor,
        {{WIDGET_STATE_NORMAL, 0xC8C8C8C8}, {WIDGET_STATE_FOCUS, 0xDCE6E6E6}, {WIDGET_STATE_DISABLED, 0x80C8C8C8}});
    SetStates(element.FontColor,
              {{WIDGET_STATE_MOUSEOVER, kBlack}, {WIDGET_STATE_PRESSED, kBlack}, {WIDGET_STATE_DISABLED, 0xFFC8C8C8}});
    install(WIDGET_CONTROL_COMBOBOX, 0);

    // This combo box row inherits the previous row's font colours, including black for mouse over
    // and pressed.
    Row(element, RECT{272, 0, 325, 49});
    SetStates(element.TextureColor, {{WIDGET_STATE_NORMAL, 0x96FFFFFF},
                                     {WIDGET_STATE_PRESSED, 0xFF969696},
                                     {WIDGET_STATE_FOCUS, 0xC8FFFFFF},
                                     {WIDGET_STATE_DISABLED, 0x46FFFFFF}});
    install(WIDGET_CONTROL_COMBOBOX, 1);

    Row(element, RECT{7, 123, 241, 265});
    element.FontColor.Init(kBlack);
    install(WIDGET_CONTROL_COMBOBOX, 2);

    Row(element, RECT{7, 266, 241, 289});
    element.FontColor.Init(kWhite);
    install(WIDGET_CONTROL_COMBOBOX, 3);

    Row(element, RECT{1, 290, 280, 331});
    SetStates(
        element.TextureColor,
        {{WIDGET_STATE_NORMAL, 0x96FFFFFF}, {WIDGET_STATE_FOCUS, 0xC8FFFFFF}, {WIDGET_STATE_DISABLED, 0x46FFFFFF}});
    install(WIDGET_CONTROL_SLIDER, 0);

    // The second slider row inherits the first's font colours and sets no texture states of its
    // own.
    Row(element, RECT{248, 55, 289, 96});
    install(WIDGET_CONTROL_SLIDER, 1);

    // Scroll bar indices 0 to 2 get the same disabled override. Index 3, added after the loop,
    // keeps the plain texture default.
    const RECT scrollBarParts[] = {{243, 144, 265, 155}, {243, 124, 265, 144}, {243, 155, 265, 176}};
    for (UINT index = 0; index < 3; ++index) {
        Row(element, scrollBarParts[index]);
        SetStates(element.TextureColor, {{WIDGET_STATE_DISABLED, 0xFFC8C8C8}});
        install(WIDGET_CONTROL_SCROLLBAR, index);
    }
    Row(element, RECT{266, 123, 286, 167});
    install(WIDGET_CONTROL_SCROLLBAR, 3);

    const RECT editBoxParts[] = {{14, 90, 241, 113}, {8, 82, 14, 90},     {14, 82, 241, 90},
                                 {241, 82, 246, 90}, {8, 90, 14, 113},    {241, 90, 246, 113},
                                 {8, 113, 14, 121},  {14, 113, 241, 121}, {241, 113, 246, 121}};
    // The edit box and the IME edit box receive identical parts at indices 0 to 8, each with black
    // font colour.
    for (UINT kind : {WIDGET_CONTROL_EDITBOX, WIDGET_CONTROL_IMEEDITBOX}) {
        for (UINT index = 0; index < 9; ++index) {
            Row(element, editBoxParts[index]);
            element.FontColor.Init(kBlack);
            install(kind, index);
        }
    }
    // The IME edit box has a tenth element, index 9, which uses the same texture rectangle as
    // button element 0.
    Row(element, RECT{0, 0, 136, 54});
    element.FontColor.Init(kBlack);
    install(WIDGET_CONTROL_IMEEDITBOX, 9);

    Row(element, RECT{13, 124, 241, 265});
    element.FontColor.Init(kBlack);
    install(WIDGET_CONTROL_LISTBOX, 0);

    // List box element 1 uses the same texture rectangle as the caption element.
    Row(element, RECT{17, 269, 241, 287});
    element.FontColor.Init(kWhite);
    install(WIDGET_CONTROL_LISTBOX, 1);
}
