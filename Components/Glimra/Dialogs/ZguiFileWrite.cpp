// Writing a ".zgui" image, always in version 3 with every field.
#include "Components/Glimra/Dialogs/ZguiFile.h"

#include <algorithm>
#include <cstring>

namespace {

// Appends fields to a growing byte vector. It has no failure path; Take hands the image over.
class Writer {
public:
    void U32(uint32_t value) {
        // Low byte first: 0x01020304 is written as 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.push_back(uint8_t(value >> shift));
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Float(float value) {
        uint32_t raw = 0;
        std::memcpy(&raw, &value, sizeof(raw));
        U32(raw);
    }

    void String(const std::u16string& text) {
        // The smallest of the first zero unit, the size and the cap: u"ab\0c" writes 2 units. find
        // returns npos when there is no zero unit, so size() wins.
        const size_t end = std::min({text.find(u'\0'), text.size(), kZguiMaxStringUnits});
        // The count is capped at 65535, so it never equals the reader's unset marker.
        U32(static_cast<uint32_t>(end));
        for (size_t i = 0; i < end; ++i) {
            bytes_.push_back(uint8_t(text[i]));
            bytes_.push_back(uint8_t(text[i] >> 8));
        }
    }

    void BlendColor(const CWidgetBlendColor& color) {
        for (D3DCOLOR state : color.States)
            U32(state);
        Float(color.Current.r);
        Float(color.Current.g);
        Float(color.Current.b);
        Float(color.Current.a);
    }

    void Element(const CWidgetElement& element) {
        U32(element.iTexture);
        U32(element.iFont);
        U32(element.dwTextFormat);
        I32(element.rcTexture.left);
        I32(element.rcTexture.top);
        I32(element.rcTexture.right);
        I32(element.rcTexture.bottom);
        BlendColor(element.TextureColor);
        BlendColor(element.FontColor);
        // The shadow colour is always written, so every element takes 112 bytes, as version 3
        // expects.
        U32(element.dwShadowColor);
    }

    void Control(const ZguiControlRecord& control) {
        String(control.typeName);
        for (int32_t value : {control.priority, control.x, control.y, control.width, control.height, control.minWidth,
                              control.minHeight})
            I32(value);
        U32(control.textFormat);
        // Only bits 0 and 1 survive: flags 0xFF are written as 3.
        bytes_.push_back(control.flags & (kZguiFlagShadow | kZguiFlagHidden));
        String(control.id);
        String(control.text);
        I32(static_cast<int32_t>(control.elements.size()));
        for (const CWidgetElement& element : control.elements)
            Element(element);
    }

    void Dialog(const ZguiDialogRecord& dialog) {
        // The version is always kZguiVersion, and hasStyle and hasRectangle are not consulted. A
        // record read from an older file is written with its default style fields and rectangle.
        I32(kZguiVersion);
        String(dialog.caption);
        String(dialog.skinTexture);
        String(dialog.backgroundTexture);
        I32(static_cast<int32_t>(dialog.fonts.size()));
        for (const ZguiFont& font : dialog.fonts) {
            String(font.faceName);
            I32(font.height);
            I32(font.weight);
        }
        I32(static_cast<int32_t>(dialog.controls.size()));
        for (const ZguiControlRecord& control : dialog.controls)
            Control(control);
        for (int32_t value : {dialog.x, dialog.y, dialog.width, dialog.height})
            I32(value);
    }

    // Moves the image out, leaving the writer empty.
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace

std::vector<uint8_t> WriteZguiFile(const ZguiDialogRecord& record) {
    Writer writer;
    writer.Dialog(record);
    return writer.Take();
}
