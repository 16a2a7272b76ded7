// The toolkit's simple controls: static text, button, check box, radio button and slider.
#pragma once

#include "Components/Glimra/CStdStr.h"
#include "Components/Glimra/Widgets/WidgetControl.h"

class CWidgetStatic : public CWidgetControl {
public:
    explicit CWidgetStatic(CWidgetDialog* dialog);

    void Render(IDirect3DDevice9* device, float elapsedTime) override;
    // A static never takes mouse input.
    BOOL ContainsPoint(POINT) override { return FALSE; }

    const char16_t* GetText() const { return m_strText.c_str(); }
    // Copies the text; none makes it empty.
    HRESULT SetText(const char16_t* text);

protected:
    CStdStrW m_strText;
};

class CWidgetButton : public CWidgetStatic {
public:
    explicit CWidgetButton(CWidgetDialog* dialog);

    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    void OnHotkey() override;
    BOOL ContainsPoint(POINT point) override { return CWidgetControl::ContainsPoint(point); }
    bool CanHaveFocus() override { return m_bVisible && m_bEnabled; }
    void Render(IDirect3DDevice9* device, float elapsedTime) override;
    // Lifts a press left over from the last time the button was shown.
    void ClearPressed() { m_bPressed = false; }

protected:
    // What a completed press does: Space released, or the left button released over the control.
    virtual void OnClicked();

    bool m_bPressed = false;
};

class CWidgetCheckBox : public CWidgetButton {
public:
    explicit CWidgetCheckBox(CWidgetDialog* dialog);

    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    void OnHotkey() override;
    BOOL ContainsPoint(POINT point) override;
    void Render(IDirect3DDevice9* device, float elapsedTime) override;

    bool GetChecked() const { return m_bChecked; }
    void SetChecked(bool checked) { SetCheckedInternal(checked, false); }

    // Stores the state and reports it by the dialog's send rule.
    virtual void SetCheckedInternal(bool checked, bool fromInput);

protected:
    void UpdateRects() override;
    void OnClicked() override;

    bool m_bChecked = false;
    RECT m_rcButton{};
    RECT m_rcText{};
};

class CWidgetRadioButton : public CWidgetCheckBox {
public:
    explicit CWidgetRadioButton(CWidgetDialog* dialog);

    void OnHotkey() override;

    void SetChecked(bool checked, bool clearGroup = true) { SetCheckedInternal(checked, clearGroup, false); }
    void SetButtonGroup(UINT buttonGroup) { m_nButtonGroup = buttonGroup; }
    UINT GetButtonGroup() const { return m_nButtonGroup; }

    using CWidgetCheckBox::SetCheckedInternal;
    // With clearGroup, the other buttons of the group are unchecked first, without events.
    virtual void SetCheckedInternal(bool checked, bool clearGroup, bool fromInput);

protected:
    // Clears the group, toggles and reports as user input.
    void OnClicked() override;

    UINT m_nButtonGroup = 0;
};

class CWidgetSlider : public CWidgetControl {
public:
    explicit CWidgetSlider(CWidgetDialog* dialog);

    BOOL ContainsPoint(POINT point) override;
    bool CanHaveFocus() override { return m_bVisible && m_bEnabled; }
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    void Render(IDirect3DDevice9* device, float elapsedTime) override;

    void SetValue(int value) { SetValueInternal(value, false); }
    int GetValue() const { return m_nValue; }
    void GetRange(int& min, int& max) const {
        min = m_nMin;
        max = m_nMax;
    }
    void SetRange(int min, int max);

protected:
    void UpdateRects() override;
    void SetValueInternal(int value, bool fromInput);
    int ValueFromPos(int x) const;

    int m_nValue = 50;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nDragX = 0;
    int m_nDragOffset = 0;
    int m_nButtonX = 0;
    bool m_bPressed = false;
    RECT m_rcButton{};
};
