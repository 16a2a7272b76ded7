// The control kinds over the toolkit's static, button, check box, radio button and slider, and the scroll-bar
// kind, which has no toolkit control of its own.
#pragma once

#include "Components/Glimra/Dialogs/ZDxControl.h"

// The kinds whose toolkit control is a static or built on one, and so keep their text in the static's text.
class ZDxTextControl : public ZDxControl {
public:
    using ZDxControl::ZDxControl;
    void SetText(const char16_t* text) override { SetStaticText(text); }
    const char16_t* GetText() override { return GetStaticText(); }

protected:
    void SetStaticText(const char16_t* text);
    const char16_t* GetStaticText() const;
};

class ZDxStatic : public ZDxTextControl {
public:
    ZDxStatic(ZDxDialog* dialog, const char16_t* id);
    const char16_t* GetType() const override { return u"ZDX_STATIC"; }
};

class ZDxButton : public ZDxTextControl {
public:
    ZDxButton(ZDxDialog* dialog, const char16_t* id);
    const char16_t* GetType() const override { return u"ZDX_BUTTON"; }
};

class ZDxCheckBox : public ZDxTextControl {
public:
    ZDxCheckBox(ZDxDialog* dialog, const char16_t* id);
    const char16_t* GetType() const override { return u"ZDX_CHECKBOX"; }
};

class ZDxRadioButton : public ZDxTextControl {
public:
    ZDxRadioButton(ZDxDialog* dialog, const char16_t* id);
    const char16_t* GetType() const override { return u"ZDX_RADIOBUTTON"; }
};

class ZDxSlider : public ZDxControl {
public:
    ZDxSlider(ZDxDialog* dialog, const char16_t* id);
    const char16_t* GetType() const override { return u"ZDX_SLIDER"; }
};

class ZDxScrollBar : public ZDxControl {
public:
    ZDxScrollBar(ZDxDialog* dialog, const char16_t* id) : ZDxControl(dialog, id) {}
    const char16_t* GetType() const override { return u"ZDX_SCROLLBAR"; }
};
