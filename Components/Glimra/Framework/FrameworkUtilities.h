// Small services of the framework: media file search, format names, the statistics lines and the shortcut-key
// permission.
#pragma once

#include "Components/Glimra/Framework/FrameworkEnumeration.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Win {
struct CursorImage;
}

// Looks for a media file below the media folder, beside and above the current folder and the program, also in a
// "media" folder, and finally in every ancestor folder. The destination receives the path found, or the file name
// (cut to fit) and 0x80040903 when nothing is found. Bad arguments, and names that leave the folder they are looked
// up in (absolute or with a ".." part), give 0x80070057.
[[nodiscard]] HRESULT FindMediaFile(char16_t* destination, int destinationUnits, const char16_t* fileName,
                                    std::u16string_view mediaFolder);

// The format's Direct3D 9 name, with or without "D3DFMT_"; "Unknown format" for an unlisted value.
const char16_t* FormatToText(D3DFORMAT format, bool withPrefix);

// The device line: device type, vertex processing and, for a hardware device, the adapter's description.
std::u16string FrameworkDeviceStatsText(const FrameworkDeviceSettings& settings, const FrameworkAdapterInfo* adapter);
// The frame-rate line's format (a %.02f for the rate), when the settings' device combination exists.
std::optional<std::u16string> FrameworkFrameStatsFormat(const FrameworkDeviceSettings& settings,
                                                        const FrameworkEnumeration& enumeration);

// A cursor image for the device: opaque where the image has any alpha, transparent elsewhere.
std::vector<D3DCOLOR> FrameworkDeviceCursorPixels(const Win::CursorImage& image);
// Makes the device's cursor the first image of a loaded cursor; E_FAIL for a handle that is not one.
[[nodiscard]] HRESULT FrameworkSetDeviceCursor(IDirect3DDevice9* device, HCURSOR cursor);

// Records whether the system's shortcut keys may act now (allowed while windowed, not while full screen).
void AllowShortcutKeys(bool allow);
