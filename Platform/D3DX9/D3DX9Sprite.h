// D3DX-shaped sprites: textured, coloured rectangles queued between Begin and End and drawn in order.
#pragma once

#include "Platform/D3DX9/D3DX9Core.h"
#include "Platform/D3DX9/D3DX9Math.h"

constexpr DWORD D3DXSPRITE_DONOTSAVESTATE = 1 << 0;
constexpr DWORD D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 1 << 1;
constexpr DWORD D3DXSPRITE_OBJECTSPACE = 1 << 2;
constexpr DWORD D3DXSPRITE_BILLBOARD = 1 << 3;
constexpr DWORD D3DXSPRITE_ALPHABLEND = 1 << 4;
constexpr DWORD D3DXSPRITE_SORT_TEXTURE = 1 << 5;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_FRONTTOBACK = 1 << 6;
constexpr DWORD D3DXSPRITE_SORT_DEPTH_BACKTOFRONT = 1 << 7;

class ID3DXSprite : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual HRESULT GetTransform(D3DXMATRIX* transform) = 0;
    // The transform applied to every sprite drawn after it: in screen space it maps sprite pixels to screen pixels;
    // with D3DXSPRITE_OBJECTSPACE it becomes the world transform.
    virtual HRESULT SetTransform(const D3DXMATRIX* transform) = 0;
    // Sets the sprite states (unless D3DXSPRITE_DONOTMODIFY_RENDERSTATE): no lighting, culling or depth, texture
    // times diffuse colour, linear clamped sampling, alpha test above 0 and, with D3DXSPRITE_ALPHABLEND, source
    // alpha blending. Without D3DXSPRITE_DONOTSAVESTATE End restores the device's states. With
    // D3DXSPRITE_SORT_TEXTURE screen-space sprites are drawn grouped by texture as far as that changes nothing on
    // screen: sprites that overlap keep their order.
    virtual HRESULT Begin(DWORD flags) = 0;
    // Queues the texture's source rectangle (the whole texture when null) with its `center` point at `position`
    // (both default to the origin), tinted by the colour. Sprite pixel (0, 0) covers the screen pixel at
    // `position` exactly.
    virtual HRESULT Draw(IDirect3DTexture9* texture, const RECT* sourceRect, const D3DXVECTOR3* center,
                         const D3DXVECTOR3* position, D3DCOLOR color) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT End() = 0;
    virtual HRESULT OnLostDevice() = 0;
    virtual HRESULT OnResetDevice() = 0;
};

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite);
