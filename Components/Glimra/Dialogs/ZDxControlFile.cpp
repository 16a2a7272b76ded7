// A control's record in a dialog file: read into the control or taken from it.
#include "Components/Glimra/Dialogs/ZDxControl.h"
#include "Components/Glimra/Dialogs/ZguiFile.h"
#include "Components/Glimra/Widgets/WidgetControl.h"

// Saving fills the whole record and always returns true. Loading can return false only after the
// position, size, style, ID and text have already been applied.
bool ZDxControl::Serialize(ZguiControlRecord& record, bool load) {
    if (!load) {
        record.typeName = GetType();
        record.priority = m_Priority;
        record.x = m_X;
        record.y = m_Y;
        record.width = m_Width;
        record.height = m_Height;
        record.minWidth = m_MinWidth;
        record.minHeight = m_MinHeight;
        record.hasStyle = true;
        record.textFormat = GetTextFormat();
        // A toolkit control's own visibility is used when there is one, since it can differ from
        // m_bVisible.
        const bool visible = m_pWidgetControl ? m_pWidgetControl->GetVisible() : m_bVisible;
        record.flags = uint8_t((GetShadow() ? kZguiFlagShadow : 0) | (visible ? 0 : kZguiFlagHidden));
        record.id = GetID();
        record.text = GetText();
        record.elements.clear();
        // Each element is copied whole through GetWidgetElement, which does not check the index,
        // so a kind's count must match the elements it really has.
        for (int32_t i = 0; i < GetElementCount(); ++i)
            record.elements.push_back(*GetWidgetElement(i));
        return true;
    }
    // The position, size, minimum size and priority go straight into the fields rather than
    // through the setters.
    m_Priority = record.priority;
    m_X = record.x;
    m_Y = record.y;
    m_Width = record.width;
    m_Height = record.height;
    m_MinWidth = record.minWidth;
    m_MinHeight = record.minHeight;
    // A record without style leaves the format, shadow and visibility as they were.
    if (record.hasStyle) {
        SetTextFormat(record.textFormat);
        SetShadow((record.flags & kZguiFlagShadow) != 0);
        SetVisible((record.flags & kZguiFlagHidden) == 0);
    }
    SetID(record.id.c_str());
    SetText(record.text.c_str());
    // For example, a record with three elements read into a kind whose GetElementCount is two
    // stops here and returns false, with no elements copied.
    if (static_cast<size_t>(GetElementCount()) != record.elements.size())
        return false;
    for (size_t i = 0; i < record.elements.size(); ++i) {
        CWidgetElement* element = GetWidgetElement(static_cast<int>(i));
        // The element's current shadow colour is saved so that a record without style does not
        // replace it with the record's.
        const D3DCOLOR shadowColor = element->dwShadowColor;
        *element = record.elements[i];
        if (!record.hasStyle)
            element->dwShadowColor = shadowColor;
    }
    return true;
}
