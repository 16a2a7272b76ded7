// The ".zgui" dialog file as plain data: its reader, which checks every count, length and value against the bytes
// that are really there, and its writer, which always writes version 3. Dialogs and controls fill and take these
// records; the file format itself lives only here.
//
// Layout (little-endian): version, caption, skin texture, background texture, font count and fonts, control
// count and controls, then from version 2 the dialog's x, y, width and height. A string is a 32-bit unit count
// (0xCCCCCCCC reads as 0) followed by that many UTF-16 units. A control is its type name, priority, x, y, width,
// height, minimum width and height, from version 3 a text format and a flags byte (bit 0 shadow, bit 1 hidden),
// its ID, its text and its element records (108 bytes, 112 from version 3 with the shadow colour).
#pragma once

#include "Components/Glimra/Widgets/WidgetElement.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr int32_t kZguiVersion = 3;
// The writer stores at most this many units of a text; the reader refuses longer counts.
constexpr size_t kZguiMaxStringUnits = 65535;
// Positions and sizes beyond this many base-screen units (either sign) mark a damaged file.
constexpr int32_t kZguiMaxCoordinate = 1 << 20;

constexpr uint8_t kZguiFlagShadow = 1;
constexpr uint8_t kZguiFlagHidden = 2;

struct ZguiFont {
    std::u16string faceName;
    int32_t height = 0;
    int32_t weight = 0;

    bool operator==(const ZguiFont&) const = default;
};

struct ZguiControlRecord {
    std::u16string typeName;
    int32_t priority = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    // The text format, the flags and the elements' shadow colours are in files of version 3 and later.
    bool hasStyle = true;
    uint32_t textFormat = 0;
    uint8_t flags = 0;
    std::u16string id;
    std::u16string text;
    std::vector<CWidgetElement> elements;
};

struct ZguiDialogRecord {
    int32_t version = kZguiVersion;
    std::u16string caption;
    std::u16string skinTexture;
    std::u16string backgroundTexture;
    std::vector<ZguiFont> fonts;
    std::vector<ZguiControlRecord> controls;
    // From version 2.
    bool hasRectangle = true;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The record of a file image, or nothing with `error` saying what is wrong and where.
[[nodiscard]] std::optional<ZguiDialogRecord> ParseZguiFile(std::span<const uint8_t> bytes, std::string& error);
// The version-3 image of a record; texts end at their first zero unit and keep at most kZguiMaxStringUnits.
std::vector<uint8_t> WriteZguiFile(const ZguiDialogRecord& record);
