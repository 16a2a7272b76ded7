/*
 * Wraps the toolkit's combo box, list box, edit box and IME edit box. Each constructor adds its
 * toolkit control to the dialog under WidgetID() and keeps it in m_pWidgetControl only when the
 * add succeeds, so the accessors check that pointer and fall back to doing nothing, 0, E_FAIL or
 * an empty string. The IME kind passes NoWidget to the edit box base, which then adds no control,
 * and adds its own IME box instead.
 */
#include "Components/Glimra/Dialogs/ZDxListControls.h"

#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"
#include "Components/Glimra/Widgets/WidgetLists.h"

namespace {

constexpr int kListSide = 100;
// Initial text of both edit box kinds.
constexpr char16_t kListUntitled[] = u"untitled";

} // namespace

ZDxComboBox::ZDxComboBox(ZDxDialog* dialog, const char16_t* id) : ZDxTextControl(dialog, id) {
    CWidgetComboBox* made = nullptr;
    if (SUCCEEDED(m_pWidgetDialog->AddComboBox(WidgetID(), 0, 0, kListSide, kListSide, 0, false, &made)))
        m_pWidgetControl = made;
}

ZDxListBox::ZDxListBox(ZDxDialog* dialog, const char16_t* id) : ZDxControl(dialog, id) {
    CWidgetListBox* made = nullptr;
    if (SUCCEEDED(m_pWidgetDialog->AddListBox(WidgetID(), 0, 0, kListSide, kListSide, 0, &made)))
        m_pWidgetControl = made;
}

CWidgetListBox* ZDxListBox::GetWidgetListBox() const {
    return static_cast<CWidgetListBox*>(m_pWidgetControl);
}

int32_t ZDxListBox::GetElementCount() {
    CWidgetListBox* list = GetWidgetListBox();
    return list ? static_cast<int32_t>(list->GetElementCount() + list->GetScrollBar().GetElementCount()) : 0;
}

CWidgetElement* ZDxListBox::GetWidgetElement(int index) {
    CWidgetListBox* list = GetWidgetListBox();
    if (!list || index < 0 || index >= GetElementCount())
        return nullptr;
    // With 2 own elements and 4 in the scroll bar, indices 0 and 1 are the list's and 2 to 5 the
    // scroll bar's 0 to 3.
    const auto own = static_cast<int>(list->GetElementCount());
    return index < own ? list->GetElement(static_cast<UINT>(index))
                       : list->GetScrollBar().GetElement(static_cast<UINT>(index - own));
}

HRESULT ZDxListBox::AddItem(const char16_t* text, void* data) {
    CWidgetListBox* list = GetWidgetListBox();
    // E_FAIL when the toolkit list box was never made.
    return list ? list->AddItem(text, data) : E_FAIL;
}

void ZDxListBox::ClearItems() {
    if (CWidgetListBox* list = GetWidgetListBox())
        list->RemoveAllItems();
}

int ZDxListBox::GetItemCount() const {
    const CWidgetListBox* list = GetWidgetListBox();
    return list ? list->GetSize() : 0;
}

void ZDxListBox::SelectItem(int index) {
    if (CWidgetListBox* list = GetWidgetListBox())
        list->SelectItem(index);
}

const char16_t* ZDxListBox::GetSelectedText() const {
    CWidgetListBox* list = GetWidgetListBox();
    if (!list)
        return u"";
    // No selection gives a null item and so an empty string; otherwise the pointer is into the
    // item's own text.
    const WidgetListBoxItem* item = list->GetItem(list->GetSelectedIndex());
    return item ? item->strText.data() : u"";
}

ZDxEditBox::ZDxEditBox(ZDxDialog* dialog, const char16_t* id) : ZDxControl(dialog, id) {
    CWidgetEditBox* made = nullptr;
    if (SUCCEEDED(m_pWidgetDialog->AddEditBox(WidgetID(), kListUntitled, 0, 0, kListSide, kListSide, false, &made)))
        m_pWidgetControl = made;
}

// Adds no toolkit control, leaving that to the derived constructor.
ZDxEditBox::ZDxEditBox(ZDxDialog* dialog, const char16_t* id, NoWidget) : ZDxControl(dialog, id) {}

CWidgetEditBox* ZDxEditBox::GetWidgetEditBox() const {
    return static_cast<CWidgetEditBox*>(m_pWidgetControl);
}

void ZDxEditBox::SetText(const char16_t* text) {
    if (CWidgetEditBox* edit = GetWidgetEditBox())
        edit->SetText(text);
}

const char16_t* ZDxEditBox::GetText() {
    const CWidgetEditBox* edit = GetWidgetEditBox();
    return edit ? edit->GetText() : u"";
}

ZDxIMEEditBox::ZDxIMEEditBox(ZDxDialog* dialog, const char16_t* id) : ZDxEditBox(dialog, id, NoWidget{}) {
    CWidgetIMEEditBox* made = nullptr;
    if (SUCCEEDED(m_pWidgetDialog->AddIMEEditBox(WidgetID(), kListUntitled, 0, 0, kListSide, kListSide, false, &made)))
        m_pWidgetControl = made;
}
