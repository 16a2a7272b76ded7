// The dialog's scale, controls, hit tests, mouse tracking and events.
#include "Components/Glimra/Dialogs/ZDxDialog.h"

#include "Components/Glimra/Dialogs/ZDxControls.h"
#include "Components/Glimra/Dialogs/ZDxListControls.h"
#include "Components/Glimra/Dialogs/ZDxPictureControls.h"
#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// WM_MOUSEMOVE in Win32. MouseMsgProc acts on this message only.
constexpr UINT kFirstMouseMessage = 0x200;
// The upper end of the mouse messages whose lParam MsgProc reads as client coordinates.
constexpr UINT kLastMouseMessage = 0x20D;
// The normal weight in GDI's font weights.
constexpr int32_t kDefaultFontWeight = 400;

// Truncates toward zero, keeping the result inside the range of int (a non-number gives 0).
int TruncateToInt(float value) {
    // Casting a NaN to int is undefined, and clamp passes a NaN through, so it is mapped to 0
    // first.
    if (std::isnan(value))
        return 0;
    // The largest float below 2^31. 2147483647 itself rounds up to 2^31 as a float, which the cast
    // could not hold.
    constexpr float kLimit = 2147483520.0f;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Adds 0.5, then truncates. For example, 101 at 1.25 gives 126.25 + 0.5 = 126.75, so 126. For
// negatives the truncation goes toward zero: -1 at 1.25 gives -0.75, so 0.
int ToScreen(int value, float scale) {
    return TruncateToInt(static_cast<float>(value) * scale + 0.5f);
}

// The reverse of ToScreen. For example, 126 pixels at 1.25 give 100.8 + 0.5 = 101.3, so 101 again.
int ToDialog(int value, float scale) {
    return TruncateToInt(static_cast<float>(value) / scale + 0.5f);
}

// A null text counts as empty. Case is ignored, so "OK" matches "ok".
bool SameText(const CStdStrW& a, const char16_t* b) {
    return a.CompareNoCase(b ? b : u"") == 0;
}

// Each kind is made with an empty ID, which callers such as AddPlaced then replace.
template <typename T> ZDxControl* Make(ZDxDialog* dialog) {
    return new T(dialog, u"");
}

struct ControlKind {
    const char16_t* typeName;
    ZDxControl* (*make)(ZDxDialog*);
};

// The names match each kind's GetType, so a control saved under its type name is made again as the
// same kind. The lookup ignores case.
constexpr ControlKind kControlKinds[] = {
    {u"ZDX_STATIC", Make<ZDxStatic>},
    {u"ZDX_BUTTON", Make<ZDxButton>},
    {u"ZDX_CHECKBOX", Make<ZDxCheckBox>},
    {u"ZDX_RADIOBUTTON", Make<ZDxRadioButton>},
    {u"ZDX_COMBOBOX", Make<ZDxComboBox>},
    {u"ZDX_SLIDER", Make<ZDxSlider>},
    {u"ZDX_EDITBOX", Make<ZDxEditBox>},
    {u"ZDX_IMEEDITBOX", Make<ZDxIMEEditBox>},
    {u"ZDX_LISTBOX", Make<ZDxListBox>},
    {u"ZDX_SCROLLBAR", Make<ZDxScrollBar>},
    {u"ZDX_ANIMATIONCTRL", Make<ZDxAnimationCtrl>},
    {u"ZDX_OWNERDRAWCTRL", Make<ZDxOwnerDrawCtrl>},
};

} // namespace

// The callback is set first, so the toolkit's events already reach OnEvent while the defaults are
// made and the file is loaded.
ZDxDialog::ZDxDialog(const char16_t* path) : m_pWidgetDialog(std::make_unique<CWidgetDialog>(this)) {
    m_pWidgetDialog->SetCallback(StaticOnEvent, this);
    InitDefaultElements();
    if (path)
        (void)Load(path);
}

ZDxDialog::~ZDxDialog() {
    // The controls go while the toolkit dialog still exists, because each control's destructor
    // removes its toolkit control from it. m_pWidgetDialog is destroyed only after this body.
    Clear();
    Glimra::ForgetDialog(this);
    if (m_pStateBlock)
        m_pStateBlock->Release();
}

void ZDxDialog::InitDefaultElements() {
    // These become font indices 0 to 3, in this order.
    for (const int32_t height : {22, 20, 18, 14})
        m_Fonts.push_back(ZDX_FONT_INFO{u"Arial", height, kDefaultFontWeight});
    // The heights are scaled by s_scaleX on the way to the toolkit, so the scale in force when a
    // dialog is made decides its font sizes.
    SyncToWidgetDialogFonts();
    SetSkinTexture(u"default.dds");
}

// These values are process-wide and are used by AutoAdjustScale, so they should be set before the
// scale is computed.
void ZDxDialog::SetBaseScreenSize(int width, int height) {
    s_baseScreenWidth = width;
    s_baseScreenHeight = height;
}

void ZDxDialog::GetBaseScreenSize(int& width, int& height) {
    width = s_baseScreenWidth;
    height = s_baseScreenHeight;
}

// For example, a 1280 x 720 screen on the 1024 x 768 base gives 1.25 and 0.9375. The division is
// done in double, then narrowed to float.
void ZDxDialog::AutoAdjustScale(int screenWidth, int screenHeight) {
    s_scaleX = static_cast<float>(static_cast<double>(screenWidth) / static_cast<double>(s_baseScreenWidth));
    s_scaleY = static_cast<float>(static_cast<double>(screenHeight) / static_cast<double>(s_baseScreenHeight));
}

void ZDxDialog::SetScreenScale(float scaleX, float scaleY) {
    s_scaleX = scaleX;
    s_scaleY = scaleY;
}

void ZDxDialog::GetScreenScale(float& scaleX, float& scaleY) {
    scaleX = s_scaleX;
    scaleY = s_scaleY;
}

// Turns pixel coordinates into base units. MsgProc uses it on each mouse position before hit
// testing.
void ZDxDialog::ScreenToDialog(int& x, int& y) {
    x = ToDialog(x, s_scaleX);
    y = ToDialog(y, s_scaleY);
}

void ZDxDialog::DialogToScreen(int& x, int& y) {
    x = ToScreen(x, s_scaleX);
    y = ToScreen(y, s_scaleY);
}

// The converted right and bottom edges give the size. For example, x 10 and width 10 at 1.5: the
// left edge 15.5 becomes 15 and the right edge 30.5 becomes 30, so the width is 15, and a
// neighbour at x 20 starts at pixel 30 exactly.
void ZDxDialog::DialogRectToScreen(int& x, int& y, int& width, int& height) {
    int right = x + width, bottom = y + height;
    DialogToScreen(x, y);
    DialogToScreen(right, bottom);
    width = right - x;
    height = bottom - y;
}

void ZDxDialog::SetLocation(int x, int y) {
    // In base units. MsgProc subtracts this from each mouse position to make it relative to the
    // dialog.
    m_X = x;
    m_Y = y;
}

void ZDxDialog::GetLocation(int& x, int& y) const {
    x = m_X;
    y = m_Y;
}

void ZDxDialog::SetSize(int width, int height) {
    m_Width = width;
    m_Height = height;
}

void ZDxDialog::GetSize(int& width, int& height) const {
    width = m_Width;
    height = m_Height;
}

void ZDxDialog::SetText(const char16_t* text) {
    m_pWidgetDialog->SetCaptionText(text);
}

const char16_t* ZDxDialog::GetText() const {
    return m_pWidgetDialog->GetCaptionText();
}

void ZDxDialog::SetSkinTexture(const char16_t* fileName) {
    // A name equal apart from case does not reload the texture.
    if (SameText(m_strSkinTexture, fileName))
        return;
    m_strSkinTexture = fileName;
    (void)m_pWidgetDialog->SetTexture(0, m_strSkinTexture.c_str());
}

void ZDxDialog::SetBackgroundTexture(const char16_t* fileName) {
    m_strBackgroundTexture = fileName;
    // An empty name only sets the index to -1. Toolkit texture slot 1 is left as it was.
    if (m_strBackgroundTexture.empty()) {
        m_nBackgroundTextureIndex = -1;
        return;
    }
    // The skin sits in toolkit texture slot 0 and the background in slot 1.
    m_nBackgroundTextureIndex = 1;
    (void)m_pWidgetDialog->SetTexture(1, m_strBackgroundTexture.c_str());
}

void ZDxDialog::SetFontByIndex(int index, const ZDX_FONT_INFO& font) {
    // The index must lie within m_Fonts. The height goes to the toolkit as given, whereas
    // SyncToWidgetDialogFonts scales it.
    m_Fonts[size_t(index)] = font;
    (void)m_pWidgetDialog->SetFont(static_cast<UINT>(index), font.strFace.c_str(), font.nHeight, font.nWeight);
}

void ZDxDialog::SyncToWidgetDialogFonts() {
    for (size_t i = 0; i < m_Fonts.size(); ++i) {
        ZDX_FONT_INFO& font = m_Fonts[i];
        // The scaled height replaces the stored one. For example, 22 at 1.25 is 27.5, stored as
        // 27.
        font.nHeight = TruncateToInt(static_cast<float>(font.nHeight) * s_scaleX);
        (void)m_pWidgetDialog->SetFont(static_cast<UINT>(i), font.strFace.c_str(), font.nHeight, font.nWeight);
    }
}

ZDxControl* ZDxDialog::CreateControlInstance(const char16_t* typeName) {
    const CStdStrW name(typeName);
    // A linear search of kControlKinds. An unknown name, or null, ends with null.
    for (const ControlKind& kind : kControlKinds)
        if (SameText(name, kind.typeName))
            return kind.make(this);
    return nullptr;
}

bool ZDxDialog::AddControl(ZDxControl* control) {
    // The lookup ignores case, so "OK" and "ok" collide. On false the control is not taken over,
    // and the caller still owns it.
    if (GetControlByID(control->GetID()))
        return false;
    // From here the dialog owns the control through the unique_ptr.
    m_Controls.emplace_back(control);
    // Event 0 goes to the dialog's OnEvent, not to the control's handlers.
    OnEvent(ZDX_EVENT_CONTROL_ADDED, control, 0);
    return true;
}

ZDxControl* ZDxDialog::AddPlaced(ZDxControl* control, const char16_t* id, int x, int y, int width, int height,
                                 const char16_t* text, bool keepIdCase) {
    if (!control)
        return nullptr;
    // The constructor stored the ID lower-cased. SetID puts back the caller's case. AddControl
    // compares without case either way.
    if (keepIdCase)
        control->SetID(id);
    control->SetLocation(x, y);
    control->SetSize(width, height);
    control->SetText(text);
    // When the ID is taken, the new control is deleted, and its destructor removes its toolkit
    // control.
    if (!AddControl(control)) {
        delete control;
        return nullptr;
    }
    return control;
}

ZDxControl* ZDxDialog::AddStatic(const char16_t* id, ZDxControl*, int x, int y, int width, int height,
                                 const char16_t* text) {
    return AddPlaced(new ZDxStatic(this, id), id, x, y, width, height, text, true);
}

ZDxControl* ZDxDialog::AddButton(const char16_t* id, ZDxControl*, int x, int y, int width, int height,
                                 const char16_t* text) {
    return AddPlaced(new ZDxButton(this, id), id, x, y, width, height, text, true);
}

ZDxControl* ZDxDialog::AddEditBox(const char16_t* id, ZDxControl*, int x, int y, int width, int height,
                                  const char16_t* text) {
    return AddPlaced(new ZDxEditBox(this, id), id, x, y, width, height, text, true);
}

ZDxControl* ZDxDialog::AddComboBox(const char16_t* id, ZDxControl*, int x, int y, int width, int height,
                                   const char16_t* text) {
    return AddPlaced(new ZDxComboBox(this, id), id, x, y, width, height, text, false);
}

ZDxControl* ZDxDialog::AddByType(const char16_t* typeName, const char16_t* id, ZDxControl*, int x, int y, int width,
                                 int height, const char16_t* text) {
    // An unknown type name gives null from CreateControlInstance, which AddPlaced passes through.
    return AddPlaced(CreateControlInstance(typeName), id, x, y, width, height, text, true);
}

ZDxControl* ZDxDialog::CloneControl(ZDxControl* source, const char16_t* newId) {
    int x = 0, y = 0, width = 0, height = 0;
    // The clone is added without a parent, so it takes the source's absolute location as its own.
    source->GetAbsoluteLocation(x, y);
    source->GetSize(width, height);
    ZDxControl* clone = AddByType(source->GetType(), newId, nullptr, x, y, width, height, source->GetText());
    if (!clone)
        return nullptr;
    clone->SetTextColor(source->GetTextColor());
    clone->SetShadow(source->GetShadow());
    clone->SetShadowColor(source->GetShadowColor());
    clone->SetTextFormat(source->GetTextFormat());
    // Both counts bound the loop because GetWidgetElement does not check indexes.
    const int32_t count = std::min(clone->GetElementCount(), source->GetElementCount());
    for (int32_t i = 0; i < count; ++i) {
        clone->SetElementFontIndex(i, source->GetElementFontIndex(i));
        clone->SetElementTextureRect(i, source->GetElementTextureRect(i));
    }
    return clone;
}

bool ZDxDialog::RemoveControl(ZDxControl* control) {
    // The pointer is cleared even when the control turns out not to be in the list.
    if (m_pMouseOverControl == control)
        m_pMouseOverControl = nullptr;
    const auto found =
        std::find_if(m_Controls.begin(), m_Controls.end(), [control](const auto& own) { return own.get() == control; });
    if (found == m_Controls.end())
        return false;
    // The event goes out while the control is still alive. Erasing it then deletes it through its
    // unique_ptr.
    OnEvent(ZDX_EVENT_CONTROL_REMOVED, control, 0);
    m_Controls.erase(found);
    return true;
}

void ZDxDialog::ForgetPointer() {
    // The control under the pointer gets its leave before it is forgotten. The toolkit dialog is
    // then told separately.
    if (m_pMouseOverControl)
        m_pMouseOverControl->OnMouseLeave();
    m_pMouseOverControl = nullptr;
    m_pWidgetDialog->OnPointerLeft();
}

void ZDxDialog::Clear() {
    // Cleared before the controls go, so the pointer never refers to a deleted control.
    m_pMouseOverControl = nullptr;
    m_Controls.clear();
}

ZDxControl* ZDxDialog::GetControlByID(const char16_t* id) const {
    const CStdStrW wanted(id);
    for (const auto& control : m_Controls)
        if (SameText(wanted, control->GetID()))
            return control.get();
    return nullptr;
}

int ZDxDialog::GetControlIndex(const ZDxControl* control) const {
    // Matched by ID, not by address, so the result is the index of the first control whose ID
    // equals this one's apart from case.
    const CStdStrW wanted(control->GetID());
    for (size_t i = 0; i < m_Controls.size(); ++i)
        if (SameText(wanted, m_Controls[i]->GetID()))
            return static_cast<int>(i);
    return -1;
}

ZDxControl* ZDxDialog::GetNextControl(const ZDxControl* control) const {
    if (m_Controls.empty())
        return nullptr;
    // The search wraps around: the last control's next is the first. A control not in the list
    // also gives the first.
    for (size_t i = 0; i < m_Controls.size(); ++i)
        if (m_Controls[i].get() == control)
            return m_Controls[(i + 1) % m_Controls.size()].get();
    return m_Controls.front().get();
}

ZDxControl* ZDxDialog::HitTest(int x, int y) {
    int32_t hitType = HTR_NONE;
    return HitTestEx(x, y, hitType, 0);
}

ZDxControl* ZDxDialog::HitTestEx(int x, int y, int32_t& hitType, int tolerance) {
    ZDxControl* best = nullptr;
    hitType = HTR_NONE;
    for (const auto& control : m_Controls) {
        // Controls with children are passed over. Each childless one is tested through
        // HitTestRecEx.
        if (control->GetChildCount() > 0)
            continue;
        int32_t type = HTR_NONE;
        ZDxControl* hit = control->HitTestRecEx(x, y, tolerance, type);
        // Hits on hidden or invisible controls are skipped.
        if (!hit || hit->IsHidden() || !hit->IsVisible())
            continue;
        // The smallest area wins, so a 50 x 20 control (1000) lying on a 200 x 100 one (20000) is
        // chosen. On equal areas the earlier control in the list stays.
        if (!best || hit->GetArea() < best->GetArea()) {
            best = hit;
            hitType = type;
        }
    }
    return best;
}

void ZDxDialog::MoveToBack(ZDxControl* control) {
    // Back means the largest priority: the control gets one more than the largest. For example,
    // with priorities 0, 3 and 5, the control at 3 becomes 6, and so does the one already at 5.
    int32_t largest = std::numeric_limits<int32_t>::min();
    for (const auto& own : m_Controls)
        largest = std::max(largest, own->GetPriority());
    // Stops here because largest + 1 would overflow.
    if (largest == std::numeric_limits<int32_t>::max())
        return;
    if (control->GetPriority() < largest + 1)
        control->SetPriority(largest + 1);
}

void ZDxDialog::MoveToFront(ZDxControl* control) {
    // Front means the smallest priority: the control gets one less than the smallest, even when it
    // already holds it.
    int32_t smallest = std::numeric_limits<int32_t>::max();
    for (const auto& own : m_Controls)
        smallest = std::min(smallest, own->GetPriority());
    // Stops here because smallest - 1 would overflow.
    if (smallest == std::numeric_limits<int32_t>::min())
        return;
    if (control->GetPriority() > smallest - 1)
        control->SetPriority(smallest - 1);
}

bool ZDxDialog::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kFirstMouseMessage && message <= kLastMouseMessage) {
        // The int16_t casts sign-extend each word, so a position left of or above the window, such
        // as 0xFFFF, stays -1.
        int x = static_cast<int16_t>(lParam & 0xFFFF);
        int y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
        ScreenToDialog(x, y);
        // Controls lie relative to the dialog, which the toolkit dialog places at the dialog's location.
        (void)MouseMsgProc(window, message, wParam, lParam, x - m_X, y - m_Y);
    }
    // Every message, mouse or not, also goes to the toolkit dialog, and its answer is the result.
    return m_pWidgetDialog->MsgProc(window, message, wParam, lParam);
}

bool ZDxDialog::MouseMsgProc(HWND, UINT message, WPARAM, LPARAM, int x, int y) {
    // Only WM_MOUSEMOVE changes the control under the pointer.
    if (message != kFirstMouseMessage)
        return false;
    ZDxControl* hit = HitTest(x, y);
    // Nothing happens while the pointer stays over the same control, or over none.
    if (hit == m_pMouseOverControl)
        return false;
    // The old control gets its leave before the new one gets its enter.
    if (m_pMouseOverControl)
        m_pMouseOverControl->OnMouseLeave();
    m_pMouseOverControl = nullptr;
    if (hit) {
        hit->OnMouseEnter();
        if (hit->IsVisible())
            m_pMouseOverControl = hit;
    }
    return false;
}

void ZDxDialog::StaticOnEvent(void* userContext, UINT event, int64_t controlId, CWidgetControl*) {
    // userContext is the dialog given to SetCallback in the constructor. controlId is the address
    // each kind registered through WidgetID, cast back to the wrapper. The value passed on is
    // always 0.
    auto* dialog = static_cast<ZDxDialog*>(userContext);
    dialog->OnEvent(event, reinterpret_cast<ZDxControl*>(controlId), 0);
}
