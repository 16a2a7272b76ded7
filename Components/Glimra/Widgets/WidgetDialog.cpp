// The toolkit dialog's controls, events, appearance settings and resource tables.
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetControls.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"
#include "Components/Glimra/Widgets/WidgetLists.h"
#include "Components/Glimra/Dialogs/ZDxDialog.h"

#include <algorithm>

// Next and previous point at the dialog itself, so a new dialog forms a ring of one. The default
// elements are installed here, before any control can be added, so every control copies them.
CWidgetDialog::CWidgetDialog(ZDxDialog* owner) : m_pZDxDialog(owner), m_pNextDialog(this), m_pPrevDialog(this) {
    InitDefaultElements();
}

CWidgetDialog::~CWidgetDialog() {
    RemoveAllControls();
}

// The index is the control count before appending, which matches the control's position only when
// AddControl appends it straight after. Matching defaults are copied in the table's order; a
// failing SetElement aborts and leaves the earlier elements set. Any success code from OnInit is
// reported as S_OK.
HRESULT CWidgetDialog::InitControl(CWidgetControl* control) {
    if (!control)
        return E_INVALIDARG;
    control->m_Index = static_cast<UINT>(m_Controls.size());
    for (const auto& holder : m_DefaultElements) {
        if (holder->nControlType != control->GetType())
            continue;
        if (const HRESULT result = control->SetElement(holder->iElement, &holder->Element); FAILED(result))
            return result;
    }
    const HRESULT result = control->OnInit();
    return FAILED(result) ? result : S_OK;
}

// On failure the control is never appended and is destroyed with the unique_ptr.
HRESULT CWidgetDialog::AddControl(std::unique_ptr<CWidgetControl> control) {
    if (const HRESULT result = InitControl(control.get()); FAILED(result))
        return result;
    m_Controls.push_back(std::move(control));
    return S_OK;
}

// OnInit runs inside AddControl, before the ID, place, size and hot key are applied, so it sees ID
// 0 and zero size.
template <typename T>
HRESULT CWidgetDialog::AddNew(std::unique_ptr<T> control, T** created, const Placement& placement) {
    T* made = control.get();
    if (created)
        *created = made;
    // The control has been moved into AddControl and destroyed on failure, so the caller's pointer
    // is reset to null rather than left dangling.
    if (const HRESULT result = AddControl(std::move(control)); FAILED(result)) {
        if (created)
            *created = nullptr;
        return result;
    }
    made->SetID(placement.id);
    made->SetLocation(placement.x, placement.y);
    made->SetSize(placement.width, placement.height);
    made->SetHotkey(placement.hotkey);
    made->m_bIsDefault = placement.isDefault;
    return S_OK;
}

// A static takes no hot key, so the placement passes 0. A failing SetText is ignored and the
// control is added anyway.
HRESULT CWidgetDialog::AddStatic(int64_t id, const char16_t* text, int x, int y, int width, int height, bool isDefault,
                                 CWidgetStatic** created) {
    auto control = std::make_unique<CWidgetStatic>(this);
    (void)control->SetText(text);
    return AddNew(std::move(control), created, {id, x, y, width, height, 0, isDefault});
}

HRESULT CWidgetDialog::AddButton(int64_t id, const char16_t* text, int x, int y, int width, int height, UINT hotkey,
                                 bool isDefault, CWidgetButton** created) {
    auto control = std::make_unique<CWidgetButton>(this);
    (void)control->SetText(text);
    return AddNew(std::move(control), created, {id, x, y, width, height, hotkey, isDefault});
}

HRESULT CWidgetDialog::AddCheckBox(int64_t id, const char16_t* text, int x, int y, int width, int height, bool checked,
                                   UINT hotkey, bool isDefault, CWidgetCheckBox** created) {
    auto control = std::make_unique<CWidgetCheckBox>(this);
    CWidgetCheckBox* made = control.get();
    (void)control->SetText(text);
    if (const HRESULT result = AddNew(std::move(control), created, {id, x, y, width, height, hotkey, isDefault});
        FAILED(result))
        return result;
    // Checking happens after the control is in the dialog and passes fromInput false. Its event
    // reaches the callback only when non-user events are enabled.
    made->SetChecked(checked);
    return S_OK;
}

HRESULT CWidgetDialog::AddRadioButton(int64_t id, UINT buttonGroup, const char16_t* text, int x, int y, int width,
                                      int height, bool checked, UINT hotkey, bool isDefault,
                                      CWidgetRadioButton** created) {
    auto control = std::make_unique<CWidgetRadioButton>(this);
    CWidgetRadioButton* made = control.get();
    (void)control->SetText(text);
    control->SetButtonGroup(buttonGroup);
    if (const HRESULT result = AddNew(std::move(control), created, {id, x, y, width, height, hotkey, isDefault});
        FAILED(result))
        return result;
    // SetChecked defaults to clearing the group, so checking a new radio button unchecks group
    // members added before it.
    made->SetChecked(checked);
    return S_OK;
}

HRESULT CWidgetDialog::AddSlider(int64_t id, int x, int y, int width, int height, int min, int max, int value,
                                 bool isDefault, CWidgetSlider** created) {
    auto control = std::make_unique<CWidgetSlider>(this);
    CWidgetSlider* made = control.get();
    if (const HRESULT result = AddNew(std::move(control), created, {id, x, y, width, height, 0, isDefault});
        FAILED(result))
        return result;
    // The range is set before the value, so the value is applied against the final range rather
    // than the default 0 to 100.
    made->SetRange(min, max);
    made->SetValue(value);
    return S_OK;
}

HRESULT CWidgetDialog::AddComboBox(int64_t id, int x, int y, int width, int height, UINT hotkey, bool isDefault,
                                   CWidgetComboBox** created) {
    return AddNew(std::make_unique<CWidgetComboBox>(this), created, {id, x, y, width, height, hotkey, isDefault});
}

HRESULT CWidgetDialog::AddEditBox(int64_t id, const char16_t* text, int x, int y, int width, int height, bool isDefault,
                                  CWidgetEditBox** created) {
    auto control = std::make_unique<CWidgetEditBox>(this);
    CWidgetEditBox* made = control.get();
    if (const HRESULT result = AddNew(std::move(control), created, {id, x, y, width, height, 0, isDefault});
        FAILED(result))
        return result;
    // Unlike the static and the button, the edit box text is set only after the control is added
    // and placed.
    made->SetText(text);
    return S_OK;
}

HRESULT CWidgetDialog::AddIMEEditBox(int64_t id, const char16_t* text, int x, int y, int width, int height,
                                     bool isDefault, CWidgetIMEEditBox** created) {
    auto control = std::make_unique<CWidgetIMEEditBox>(this);
    CWidgetIMEEditBox* made = control.get();
    if (const HRESULT result = AddNew(std::move(control), created, {id, x, y, width, height, 0, isDefault});
        FAILED(result))
        return result;
    made->SetText(text);
    return S_OK;
}

HRESULT CWidgetDialog::AddListBox(int64_t id, int x, int y, int width, int height, DWORD style,
                                  CWidgetListBox** created) {
    auto control = std::make_unique<CWidgetListBox>(this);
    control->SetStyle(style);
    return AddNew(std::move(control), created, {id, x, y, width, height, 0, false});
}

// Returns the first match in insertion order; a later control with a duplicate ID is never found
// by ID.
CWidgetControl* CWidgetDialog::GetControl(int64_t id) {
    for (auto& control : m_Controls)
        if (control->GetID() == id)
            return control.get();
    return nullptr;
}

CWidgetControl* CWidgetDialog::GetControl(int64_t id, UINT controlType) {
    for (auto& control : m_Controls)
        if (control->GetID() == id && control->GetType() == controlType)
            return control.get();
    return nullptr;
}

// The first control in list order wins where controls overlap. Statics never match because their
// ContainsPoint returns FALSE.
CWidgetControl* CWidgetDialog::GetControlAtPoint(POINT point) {
    for (auto& control : m_Controls)
        if (control->ContainsPoint(point) && control->GetEnabled() && control->GetVisible())
            return control.get();
    return nullptr;
}

// The cast relies on the type code filter in GetControl matching the control's class.
CWidgetStatic* CWidgetDialog::GetStatic(int64_t id) {
    return static_cast<CWidgetStatic*>(GetControl(id, WIDGET_CONTROL_STATIC));
}

CWidgetButton* CWidgetDialog::GetButton(int64_t id) {
    return static_cast<CWidgetButton*>(GetControl(id, WIDGET_CONTROL_BUTTON));
}

CWidgetCheckBox* CWidgetDialog::GetCheckBox(int64_t id) {
    return static_cast<CWidgetCheckBox*>(GetControl(id, WIDGET_CONTROL_CHECKBOX));
}

CWidgetRadioButton* CWidgetDialog::GetRadioButton(int64_t id) {
    return static_cast<CWidgetRadioButton*>(GetControl(id, WIDGET_CONTROL_RADIOBUTTON));
}

CWidgetSlider* CWidgetDialog::GetSlider(int64_t id) {
    return static_cast<CWidgetSlider*>(GetControl(id, WIDGET_CONTROL_SLIDER));
}

CWidgetListBox* CWidgetDialog::GetListBox(int64_t id) {
    return static_cast<CWidgetListBox*>(GetControl(id, WIDGET_CONTROL_LISTBOX));
}

CWidgetComboBox* CWidgetDialog::GetComboBox(int64_t id) {
    return static_cast<CWidgetComboBox*>(GetControl(id, WIDGET_CONTROL_COMBOBOX));
}

CWidgetEditBox* CWidgetDialog::GetEditBox(int64_t id) {
    return static_cast<CWidgetEditBox*>(GetControl(id, WIDGET_CONTROL_EDITBOX));
}

CWidgetIMEEditBox* CWidgetDialog::GetIMEEditBox(int64_t id) {
    return static_cast<CWidgetIMEEditBox*>(GetControl(id, WIDGET_CONTROL_IMEEDITBOX));
}

// An unknown ID reads as disabled.
bool CWidgetDialog::GetControlEnabled(int64_t id) {
    CWidgetControl* control = GetControl(id);
    return control && control->GetEnabled();
}

void CWidgetDialog::SetControlEnabled(int64_t id, bool enabled) {
    if (CWidgetControl* control = GetControl(id))
        control->SetEnabled(enabled);
}

void CWidgetDialog::ClearRadioButtonGroup(UINT buttonGroup) {
    for (auto& control : m_Controls) {
        if (control->GetType() != WIDGET_CONTROL_RADIOBUTTON)
            continue;
        auto* radio = static_cast<CWidgetRadioButton*>(control.get());
        if (radio->GetButtonGroup() == buttonGroup)
            radio->SetCheckedInternal(false, false, false);
    }
}

void CWidgetDialog::ClearComboBox(int64_t id) {
    if (CWidgetComboBox* comboBox = GetComboBox(id))
        comboBox->RemoveAllItems();
}

// Only the first control with the ID is removed. Focus is cleared whichever control holds it.
// Pressed and mouse-over are reset only when they point at the removed control, so neither dangles
// after erase.
void CWidgetDialog::RemoveControl(int64_t id) {
    const auto found = std::find_if(m_Controls.begin(), m_Controls.end(),
                                    [id](const auto& control) { return control->GetID() == id; });
    if (found == m_Controls.end())
        return;
    ClearFocus();
    if (s_pControlPressed == found->get())
        s_pControlPressed = nullptr;
    if (m_pControlMouseOver == found->get())
        m_pControlMouseOver = nullptr;
    m_Controls.erase(found);
}

void CWidgetDialog::RemoveAllControls() {
    // Focus and pressed are shared by all dialogs, so they are cleared only when a control of this
    // dialog holds them. Mouse-over is per dialog and always reset.
    if (Owns(s_pControlFocus))
        s_pControlFocus = nullptr;
    if (Owns(s_pControlPressed))
        s_pControlPressed = nullptr;
    m_pControlMouseOver = nullptr;
    m_Controls.clear();
}

void CWidgetDialog::SetCallback(PCALLBACKWIDGETGUIEVENT callback, void* userContext) {
    m_pCallbackEvent = callback;
    m_pCallbackEventUserContext = userContext;
}

void CWidgetDialog::SendEvent(UINT event, bool triggeredByUser, CWidgetControl* control) {
    // Without a callback nothing is sent. A non-user event is sent only when enabled, and control
    // must be non-null once the filter passes.
    if (!m_pCallbackEvent || (!triggeredByUser && !m_bNonUserEvents))
        return;
    m_pCallbackEvent(m_pCallbackEventUserContext, event, control->GetID(), control);
}

// Copies at most 255 units and always terminates, so a null or empty text leaves an empty caption.
void CWidgetDialog::SetCaptionText(const char16_t* text) {
    size_t i = 0;
    for (; text && i + 1 < m_wszCaption.size() && text[i] != 0; ++i)
        m_wszCaption[i] = text[i];
    m_wszCaption[i] = 0;
}

void CWidgetDialog::SetLocation(int x, int y) {
    m_x = x;
    m_y = y;
}

void CWidgetDialog::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
}

void CWidgetDialog::SetBackgroundColors(D3DCOLOR allCorners) {
    SetBackgroundColors(allCorners, allCorners, allCorners, allCorners);
}

void CWidgetDialog::SetBackgroundColors(D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft,
                                        D3DCOLOR bottomRight) {
    m_colorTopLeft = topLeft;
    m_colorTopRight = topRight;
    m_colorBottomLeft = bottomLeft;
    m_colorBottomRight = bottomRight;
}

// Gaps are filled with -1. For example, index 3 on an empty table gives four entries, with 0 to 2
// set to -1. The call always reports S_OK.
HRESULT CWidgetDialog::SetFont(UINT index, const char16_t* faceName, LONG height, LONG weight) {
    if (m_Fonts.size() <= index)
        m_Fonts.resize(index + 1, -1);
    m_Fonts[index] = GetWidgetResourceManager().AddFont(faceName, height, weight);
    return S_OK;
}

WidgetFontNode* CWidgetDialog::GetFont(UINT index) {
    // An index past the table gives null without asking the manager.
    return index < m_Fonts.size() ? GetWidgetResourceManager().GetFontNode(m_Fonts[index]) : nullptr;
}

// Only the horizontal scale is used. For example, height 24 at scale 1.5 gives 24 / 1.5 + 0.5 =
// 16.5, truncated to 16. A non-positive scale or exactly 1 returns the table's font unchanged.
WidgetFontNode* CWidgetDialog::GetBaseScreenFont(UINT index) {
    WidgetFontNode* font = GetFont(index);
    float scaleX = 1.0f, scaleY = 1.0f;
    ZDxDialog::GetScreenScale(scaleX, scaleY);
    if (!font || scaleX <= 0.0f || scaleX == 1.0f)
        return font;
    const auto height = static_cast<LONG>(static_cast<float>(font->nHeight) / scaleX + 0.5f);
    CWidgetResourceManager& manager = GetWidgetResourceManager();
    return manager.GetFontNode(manager.AddFont(font->strFace.data(), height, font->nWeight));
}

// Same growth rule as SetFont: gaps take -1 and the result is always S_OK.
HRESULT CWidgetDialog::SetTexture(UINT index, const char16_t* fileName) {
    if (m_Textures.size() <= index)
        m_Textures.resize(index + 1, -1);
    m_Textures[index] = GetWidgetResourceManager().AddTexture(fileName);
    return S_OK;
}

WidgetTextureNode* CWidgetDialog::GetTexture(UINT index) {
    return index < m_Textures.size() ? GetWidgetResourceManager().GetTextureNode(m_Textures[index]) : nullptr;
}

CWidgetElement* CWidgetDialog::GetDefaultElement(UINT controlType, UINT index) {
    for (auto& holder : m_DefaultElements)
        if (holder->nControlType == controlType && holder->iElement == index)
            return &holder->Element;
    return nullptr;
}

// An existing entry is overwritten in place, so pointers from GetDefaultElement stay valid.
// Holders are heap-allocated, so appending does not move them. Only controls initialised
// afterwards see the change, because InitControl copies.
HRESULT CWidgetDialog::SetDefaultElement(UINT controlType, UINT index, const CWidgetElement* element) {
    if (!element)
        return E_INVALIDARG;
    if (CWidgetElement* existing = GetDefaultElement(controlType, index)) {
        *existing = *element;
        return S_OK;
    }
    auto holder = std::make_unique<WidgetElementHolder>();
    holder->nControlType = controlType;
    holder->iElement = index;
    holder->Element = *element;
    m_DefaultElements.push_back(std::move(holder));
    return S_OK;
}
