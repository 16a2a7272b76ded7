// The control kinds over the toolkit's combo box, list box and edit boxes. A list box's elements are its own
// followed by those of its scroll bar.
#pragma once

#include "Components/Glimra/Dialogs/ZDxControls.h"

class CWidgetEditBox;
class CWidgetListBox;

class ZDxComboBox : public ZDxTextControl {
public:
    ZDxComboBox(ZDxDialog* dialog, const char16_t* id);
    const char16_t* GetType() const override { return u"ZDX_COMBOBOX"; }
};

class ZDxListBox : public ZDxControl {
public:
    ZDxListBox(ZDxDialog* dialog, const char16_t* id);
    const char16_t* GetType() const override { return u"ZDX_LISTBOX"; }

    int32_t GetElementCount() override;
    // Null below 0 or beyond the list box's and its scroll bar's elements.
    CWidgetElement* GetWidgetElement(int index) override;

    [[nodiscard]] HRESULT AddItem(const char16_t* text, void* data);
    void ClearItems();
    int GetItemCount() const;
    void SelectItem(int index);
    // The selected item's text (the first selected with several), empty without one.
    const char16_t* GetSelectedText() const;
    CWidgetListBox* GetWidgetListBox() const;
};

// The edit box's text is the toolkit edit box's own; the wrapper tells the edit box to convert caret positions with
// the screen scale.
class ZDxEditBox : public ZDxControl {
public:
    ZDxEditBox(ZDxDialog* dialog, const char16_t* id);
    void SetText(const char16_t* text) override;
    const char16_t* GetText() override;
    const char16_t* GetType() const override { return u"ZDX_EDITBOX"; }
    void SetScaledText(bool scaled) { m_bScaledText = scaled; }
    bool GetScaledText() const { return m_bScaledText; }

protected:
    // For the IME kind, which makes its own toolkit control.
    struct NoWidget {};
    ZDxEditBox(ZDxDialog* dialog, const char16_t* id, NoWidget);
    CWidgetEditBox* GetWidgetEditBox() const;

private:
    bool m_bScaledText = true;
};

class ZDxIMEEditBox : public ZDxEditBox {
public:
    ZDxIMEEditBox(ZDxDialog* dialog, const char16_t* id);
    const char16_t* GetType() const override { return u"ZDX_IMEEDITBOX"; }
};
