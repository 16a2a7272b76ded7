// A texture: an engine object (class 19) naming an image file, with the render driver's handle and texture for
// the loaded image. Textures are shared through the texture manager and live while they are referenced.
#pragma once

#include "Zelkor/core/objects/ZObject.h"

#include <cstdint>
#include <string>

// Texture flag: the image is block-compressed (DXT1 to DXT5).
constexpr uint32_t ZTF_COMPRESSED = 0x2;

class ZTexture : public ZObject {
public:
    explicit ZTexture(const char* name = nullptr);
    ~ZTexture() override;
    // Copies every member after the object part; the copy has its own narrow name and its own reference to the
    // driver's texture.
    ZTexture(const ZTexture& other);
    ZTexture& operator=(const ZTexture& other);

    void SetHandle(uint32_t handle) { Handle = handle; }
    uint32_t GetHandle() const { return Handle; }
    void SetWidth(uint32_t width) { Width = width; }
    uint32_t GetWidth() const { return Width; }
    void SetHeight(uint32_t height) { Height = height; }
    uint32_t GetHeight() const { return Height; }
    void SetCustomData(void* data) { CustomData = data; }
    void* GetCustomData() const { return CustomData; }
    uint32_t GetFlags() const { return Flags; }
    void SetFlag(uint32_t bits) { Flags |= bits; }
    // True when every one of the bits is set.
    bool CheckFlag(uint32_t bits) const { return (Flags & bits) == bits; }
    // The narrow name given at construction; null when none was given.
    const char* GetNarrowName() const { return HasNarrowName ? NarrowName.c_str() : nullptr; }

    // Reads the image again from its file at the texture manager's current quality; on failure the texture keeps
    // its size and has no driver texture.
    void ReloadTexture();

    // Levels of the mip chain made for an image: one, plus one per halving of the smaller side divided by 8
    // while that stays above 1, so the chain ends at 8 pixels on the smaller side.
    static uint32_t MipLevelsFor(uint32_t width, uint32_t height);

private:
    void ReleaseCustomData();

    uint32_t Handle = 0xFFFFFFFF;
    uint32_t Flags = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    std::string NarrowName;
    bool HasNarrowName = false;
    void* CustomData = nullptr;
};
