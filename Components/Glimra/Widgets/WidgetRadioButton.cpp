// Radio button: checking one button of a group unchecks the others; a click never unchecks. Keys and mouse work
// as for the check box.
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

CWidgetRadioButton::CWidgetRadioButton(CWidgetDialog* dialog) : CWidgetCheckBox(dialog) {
    m_Type = WIDGET_CONTROL_RADIOBUTTON;
}

void CWidgetRadioButton::SetCheckedInternal(bool checked, bool clearGroup, bool fromInput) {
    if (checked && clearGroup)
        m_pDialog->ClearRadioButtonGroup(m_nButtonGroup);
    m_bChecked = checked;
    m_pDialog->SendEvent(WIDGET_EVENT_RADIOBUTTON_CHANGED, fromInput, this);
}

void CWidgetRadioButton::OnClicked() {
    m_pDialog->ClearRadioButtonGroup(m_nButtonGroup);
    m_bChecked = !m_bChecked;
    m_pDialog->SendEvent(WIDGET_EVENT_RADIOBUTTON_CHANGED, true, this);
}

void CWidgetRadioButton::OnHotkey() {
    SetCheckedInternal(true, true, true);
}
