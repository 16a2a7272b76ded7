// Each kind makes its toolkit control in the dialog's toolkit dialog at 0, 0, 100 x 100 with its own address as
// the control's ID.
#include "Components/Glimra/Dialogs/ZDxControls.h"

#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

namespace {

// The text each new toolkit control starts with, until SetText replaces it.
constexpr char16_t kUntitled[] = u"untitled";
// The side of the square at 0, 0 that each toolkit control starts as.
constexpr int kSide = 100;

} // namespace

// Without a toolkit control, for example when its creation failed, the text is dropped.
void ZDxTextControl::SetStaticText(const char16_t* text) {
    if (m_pWidgetControl)
        (void)static_cast<CWidgetStatic*>(m_pWidgetControl)->SetText(text);
}

const char16_t* ZDxTextControl::GetStaticText() const {
    // The cast holds because each kind deriving from ZDxTextControl makes a static or a control
    // built on one. An empty string is returned when there is no toolkit control.
    return m_pWidgetControl ? static_cast<const CWidgetStatic*>(m_pWidgetControl)->GetText() : u"";
}

ZDxStatic::ZDxStatic(ZDxDialog* dialog, const char16_t* id) : ZDxTextControl(dialog, id) {
    CWidgetStatic* made = nullptr;
    // WidgetID hands over this wrapper's address, which ZDxDialog::StaticOnEvent turns back into
    // the control. If the toolkit call fails, m_pWidgetControl stays null.
    if (SUCCEEDED(m_pWidgetDialog->AddStatic(WidgetID(), kUntitled, 0, 0, kSide, kSide, false, &made)))
        m_pWidgetControl = made;
}

ZDxButton::ZDxButton(ZDxDialog* dialog, const char16_t* id) : ZDxTextControl(dialog, id) {
    CWidgetButton* made = nullptr;
    if (SUCCEEDED(m_pWidgetDialog->AddButton(WidgetID(), kUntitled, 0, 0, kSide, kSide, 0, false, &made)))
        m_pWidgetControl = made;
}

ZDxCheckBox::ZDxCheckBox(ZDxDialog* dialog, const char16_t* id) : ZDxTextControl(dialog, id) {
    CWidgetCheckBox* made = nullptr;
    if (SUCCEEDED(m_pWidgetDialog->AddCheckBox(WidgetID(), kUntitled, 0, 0, kSide, kSide, false, 0, false, &made)))
        m_pWidgetControl = made;
}

ZDxRadioButton::ZDxRadioButton(ZDxDialog* dialog, const char16_t* id) : ZDxTextControl(dialog, id) {
    CWidgetRadioButton* made = nullptr;
    if (SUCCEEDED(
            m_pWidgetDialog->AddRadioButton(WidgetID(), 0, kUntitled, 0, 0, kSide, kSide, false, 0, false, &made)))
        m_pWidgetControl = made;
}

// The slider has no text, so it derives from ZDxControl directly and keeps the empty SetText and
// GetText.
ZDxSlider::ZDxSlider(ZDxDialog* dialog, const char16_t* id) : ZDxControl(dialog, id) {
    CWidgetSlider* made = nullptr;
    if (SUCCEEDED(m_pWidgetDialog->AddSlider(WidgetID(), 0, 0, kSide, kSide, 0, 100, 50, false, &made)))
        m_pWidgetControl = made;
}
