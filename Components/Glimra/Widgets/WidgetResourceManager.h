// The fonts, textures, sprite and state block that every toolkit dialog of the process shares. Nodes outlive the
// device; their Direct3D objects follow the device's create, reset, lost and destroy sequence.
#pragma once

#include "Platform/D3DX9/D3DX9Font.h"
#include "Platform/D3DX9/D3DX9Sprite.h"
#include "Platform/Direct3D9/D3D9.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

constexpr size_t kWidgetNameUnits = 260;

struct WidgetFontNode {
    std::array<char16_t, kWidgetNameUnits> strFace{};
    ID3DXFont* pFont = nullptr;
    LONG nHeight = 0;
    LONG nWeight = 0;
};

struct WidgetTextureNode {
    std::array<char16_t, kWidgetNameUnits> strFilename{};
    // Where the file was found the first time: a device made again reads the same file whatever the media path
    // has become since.
    std::array<char16_t, kWidgetNameUnits> strPath{};
    IDirect3DTexture9* pTexture = nullptr;
    DWORD dwWidth = 0;
    DWORD dwHeight = 0;
};

class CWidgetResourceManager {
public:
    CWidgetResourceManager() = default;
    ~CWidgetResourceManager();
    CWidgetResourceManager(const CWidgetResourceManager&) = delete;
    CWidgetResourceManager& operator=(const CWidgetResourceManager&) = delete;

    // Cache indices; an equal node (name compared without case) is reused. With a device the object is made at once.
    int32_t AddFont(const char16_t* faceName, LONG height, LONG weight);
    int32_t AddTexture(const char16_t* fileName);

    WidgetFontNode* GetFontNode(int32_t index);
    WidgetTextureNode* GetTextureNode(int32_t index);

    // Fonts, textures and the sprite, then the IME edit boxes' input context; a font or the sprite that cannot be made
    // fails the call, a texture that cannot be made is logged and left empty.
    [[nodiscard]] HRESULT OnCreateDevice(IDirect3DDevice9* device);
    [[nodiscard]] HRESULT OnResetDevice();
    void OnLostDevice();
    void OnDestroyDevice();

    IDirect3DDevice9* GetDevice() const { return m_pd3dDevice; }
    ID3DXSprite* GetSprite() const { return m_pSprite; }
    IDirect3DStateBlock9* GetStateBlock() const { return m_pStateBlock; }

private:
    [[nodiscard]] HRESULT CreateFont(WidgetFontNode& node);
    [[nodiscard]] HRESULT CreateTexture(WidgetTextureNode& node);

    IDirect3DStateBlock9* m_pStateBlock = nullptr;
    ID3DXSprite* m_pSprite = nullptr;
    std::vector<std::unique_ptr<WidgetTextureNode>> m_TextureCache;
    std::vector<std::unique_ptr<WidgetFontNode>> m_FontCache;
    IDirect3DDevice9* m_pd3dDevice = nullptr;
};

// The process's manager, made on first use.
CWidgetResourceManager& GetWidgetResourceManager();
