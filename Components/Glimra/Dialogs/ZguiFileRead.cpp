// Reading a ".zgui" image: every field is taken from the bytes that are there, never past their end; a count that
// the remaining bytes cannot hold, a text longer than the writer stores, a position or size far off any screen or
// a colour that is not a number refuse the whole file.
#include "Components/Glimra/Dialogs/ZguiFile.h"

#include <cmath>
#include <cstring>

namespace {

// A string count equal to this value is read as an empty string rather than as a length.
constexpr uint32_t kUnsetCount = 0xCCCCCCCCu;
// A font with an empty face name still takes 12 bytes: its unit count, height and weight, 4 each.
// This bounds the font count against the bytes left.
constexpr size_t kFontRecordMinBytes = 12;
// 4 for the type name count, 7 × 4 for priority and the six coordinates, then 4 each for the ID
// count, text count and element count: 44 bytes. The version-3 text format and flags are left out,
// so the bound holds for every version.
constexpr size_t kControlRecordMinBytes = 4 + 7 * 4 + 4 + 4 + 4;
constexpr size_t kBlendColorBytes = 40;
// 3 × 4 for texture index, font index and text format, 16 for the rectangle, and two blend
// colours: 108 bytes. A version-3 element adds 4 for the shadow colour, giving 112.
constexpr size_t kElementBytesWithoutShadow = 4 * 3 + 16 + 2 * kBlendColorBytes;

// A cursor over the image. Each read checks Remaining() before touching a byte and moves offset_
// only on success. Every failure message goes into the caller's error string.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, std::string& error) : bytes_(bytes), error_(error) {}

    // Only the first message is kept, so the innermost failure and its offset survive, for example
    // "file ends inside control x at byte 52". It always returns false, so callers can write
    // `return Fail(...)`.
    bool Fail(const std::string& what) {
        if (error_.empty())
            error_ = what + " at byte " + std::to_string(offset_);
        return false;
    }

    // Every read checks this before advancing, so offset_ never passes size() and the subtraction
    // never wraps.
    size_t Remaining() const { return bytes_.size() - offset_; }

    bool U32(uint32_t& value, const char* what) {
        if (Remaining() < 4)
            return Fail(std::string("file ends inside ") + what);
        // Low byte first: the bytes 03 00 00 00 give 3.
        value = uint32_t(bytes_[offset_]) | uint32_t(bytes_[offset_ + 1]) << 8 | uint32_t(bytes_[offset_ + 2]) << 16 |
                uint32_t(bytes_[offset_ + 3]) << 24;
        offset_ += 4;
        return true;
    }

    bool I32(int32_t& value, const char* what) {
        uint32_t raw = 0;
        if (!U32(raw, what))
            return false;
        // Two's complement: FF FF FF FF reads as -1.
        value = static_cast<int32_t>(raw);
        return true;
    }

    bool U8(uint8_t& value, const char* what) {
        if (Remaining() < 1)
            return Fail(std::string("file ends inside ") + what);
        value = bytes_[offset_++];
        return true;
    }

    bool Float(float& value, const char* what) {
        uint32_t raw = 0;
        if (!U32(raw, what))
            return false;
        std::memcpy(&value, &raw, sizeof(value));
        // NaN and both infinities refuse the file.
        if (!std::isfinite(value))
            return Fail(std::string(what) + " is not a number");
        return true;
    }

    bool Coordinate(int32_t& value, const char* what) {
        if (!I32(value, what))
            return false;
        // The bound is inclusive: ±1048576 pass, 1048577 fails.
        if (value > kZguiMaxCoordinate || value < -kZguiMaxCoordinate)
            return Fail(std::string(what) + " " + std::to_string(value) + " is out of range");
        return true;
    }

    // A count of records of at least `minBytes` each that the rest of the file must be able to hold.
    bool Count(size_t& count, size_t minBytes, const char* what) {
        int32_t value = 0;
        if (!I32(value, what))
            return false;
        // This check must come before the conversion to size_t, where a negative value would
        // become huge.
        if (value < 0)
            return Fail(std::string(what) + " " + std::to_string(value) + " is negative");
        // Dividing instead of multiplying cannot overflow. With 100 bytes left and 12-byte
        // records, at most 8 records are allowed.
        if (size_t(value) > Remaining() / minBytes)
            return Fail(std::string(what) + " " + std::to_string(value) + " is more than the file holds");
        count = size_t(value);
        return true;
    }

    bool String(std::u16string& text, const char* what) {
        uint32_t count = 0;
        if (!U32(count, what))
            return false;
        // The marker is replaced before the length check, so it is not refused as too long.
        if (count == kUnsetCount)
            count = 0;
        if (count > kZguiMaxStringUnits)
            return Fail(std::string(what) + " length " + std::to_string(count) + " is too long");
        // The count is in 2-byte units: a count of 3 needs 6 bytes.
        if (Remaining() / 2 < count)
            return Fail(std::string("file ends inside ") + what);
        text.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            text[i] = char16_t(bytes_[offset_ + 2 * i] | bytes_[offset_ + 2 * i + 1] << 8);
        offset_ += size_t(count) * 2;
        return true;
    }

    bool BlendColor(CWidgetBlendColor& color, const char* what) {
        // The state colours come first, then the four floats of the current colour. Any channel
        // that is not a finite number refuses the file.
        for (D3DCOLOR& state : color.States)
            if (!U32(state, what))
                return false;
        return Float(color.Current.r, what) && Float(color.Current.g, what) && Float(color.Current.b, what) &&
               Float(color.Current.a, what);
    }

    bool Element(CWidgetElement& element, bool withShadow) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        if (!U32(element.iTexture, "element texture index") || !U32(element.iFont, "element font index") ||
            !U32(element.dwTextFormat, "element text format") || !I32(left, "element texture rectangle") ||
            !I32(top, "element texture rectangle") || !I32(right, "element texture rectangle") ||
            !I32(bottom, "element texture rectangle"))
            return false;
        // The four signed edges are read into locals first, then assembled into a RECT.
        element.rcTexture = RECT{left, top, right, bottom};
        if (!BlendColor(element.TextureColor, "element texture colour") ||
            !BlendColor(element.FontColor, "element font colour"))
            return false;
        return !withShadow || U32(element.dwShadowColor, "element shadow colour");
    }

    bool Control(ZguiControlRecord& control, int32_t version) {
        // Versions 1 and 2 carry no text format, flags or shadow colours. The flags byte is kept
        // as read, with no masking.
        control.hasStyle = version > 2;
        if (!String(control.typeName, "control type name") || !I32(control.priority, "control priority") ||
            !Coordinate(control.x, "control x") || !Coordinate(control.y, "control y") ||
            !Coordinate(control.width, "control width") || !Coordinate(control.height, "control height") ||
            !Coordinate(control.minWidth, "control minimum width") ||
            !Coordinate(control.minHeight, "control minimum height"))
            return false;
        if (control.hasStyle &&
            (!U32(control.textFormat, "control text format") || !U8(control.flags, "control flags")))
            return false;
        if (!String(control.id, "control ID") || !String(control.text, "control text"))
            return false;
        // 112 bytes per element from version 3, 108 before. These bound the element count.
        const size_t elementBytes = kElementBytesWithoutShadow + (control.hasStyle ? 4 : 0);
        size_t count = 0;
        if (!Count(count, elementBytes, "element count"))
            return false;
        control.elements.resize(count);
        for (CWidgetElement& element : control.elements)
            if (!Element(element, control.hasStyle))
                return false;
        return true;
    }

    bool Dialog(ZguiDialogRecord& dialog) {
        if (!I32(dialog.version, "version"))
            return false;
        // Only versions newer than kZguiVersion are refused. Older ones are read without the
        // rectangle (below 2) and without the style fields (below 3).
        if (dialog.version > kZguiVersion)
            return Fail("version " + std::to_string(dialog.version) + " is newer than " + std::to_string(kZguiVersion));
        if (!String(dialog.caption, "caption") || !String(dialog.skinTexture, "skin texture name") ||
            !String(dialog.backgroundTexture, "background texture name"))
            return false;
        size_t fonts = 0;
        if (!Count(fonts, kFontRecordMinBytes, "font count"))
            return false;
        dialog.fonts.resize(fonts);
        for (ZguiFont& font : dialog.fonts)
            if (!String(font.faceName, "font face name") || !I32(font.height, "font height") ||
                !I32(font.weight, "font weight"))
                return false;
        size_t controls = 0;
        if (!Count(controls, kControlRecordMinBytes, "control count"))
            return false;
        dialog.controls.resize(controls);
        for (size_t i = 0; i < controls; ++i)
            if (!Control(dialog.controls[i], dialog.version)) {
                // Fail has already set the inner message, so the control index is put in front:
                // "control 2: file ends inside control ID at byte 90".
                error_ = "control " + std::to_string(i) + ": " + error_;
                return false;
            }
        // Version-1 images end after the controls. Bytes after the last field read are ignored in
        // every version.
        dialog.hasRectangle = dialog.version >= 2;
        if (dialog.hasRectangle)
            return Coordinate(dialog.x, "dialog x") && Coordinate(dialog.y, "dialog y") &&
                   Coordinate(dialog.width, "dialog width") && Coordinate(dialog.height, "dialog height");
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    std::string& error_;
    size_t offset_ = 0;
};

} // namespace

std::optional<ZguiDialogRecord> ParseZguiFile(std::span<const uint8_t> bytes, std::string& error) {
    // Clearing first lets Fail's keep-the-first rule work. On success the error string stays
    // empty.
    error.clear();
    ZguiDialogRecord dialog;
    Reader reader(bytes, error);
    if (!reader.Dialog(dialog))
        return std::nullopt;
    return dialog;
}
