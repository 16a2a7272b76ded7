#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderDevice_DX9.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/VexelCom.h"

#include "Zelkor/core/global/ZConfiguration.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/files/ZFile.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/core/render/ZTexture.h"

#include "Platform/D3DX9/D3DX9Math.h"
#include "Platform/D3DX9/D3DX9RenderToSurface.h"
#include "Platform/D3DX9/D3DX9Tex.h"
#include "Platform/Direct3D9/Resources/VertexLayout.h"
#include "Platform/Win/Files/ShownPath.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Flag of render targets and of dynamic textures whose texels are replaced with a discarding lock.
constexpr uint32_t ZTF_DISCARDABLE = 0x4;

// A line naming a texture file, shown as this platform writes paths.
void LogError(const char16_t* format, const std::u16string& path) {
    if (Global && Global->ErrorLog)
        Global->ErrorLog->Print(format, Win::ShownPath(path).c_str());
}

D3DMATRIX ToD3D(const ZMatrix4& matrix) {
    D3DMATRIX d3d;
    std::memcpy(&d3d, matrix.m, sizeof d3d);
    return d3d;
}

} // namespace

ZRenderDevice_DX9::ZRenderDevice_DX9(IDirect3DDevice9* device) : Device3D(device) {}

ZRenderDevice_DX9::~ZRenderDevice_DX9() {
    for (const auto& [texture, drawer] : RenderTargets)
        drawer->Release();
    ReleaseCom(SpriteDeclaration);
    ReleaseCom(SpriteBuffer);
}

DWORD ZRenderDevice_DX9::ToFVF(uint32_t format) {
    static constexpr DWORD positions[] = {0, D3DFVF_XYZ, D3DFVF_XYZRHW, D3DFVF_XYZB1};
    DWORD fvf = positions[format & 0x3];
    if (format & ZFVF_NORMAL)
        fvf |= D3DFVF_NORMAL;
    if (format & ZFVF_DIFFUSE)
        fvf |= D3DFVF_DIFFUSE;
    if (format & ZFVF_SPECULAR)
        fvf |= D3DFVF_SPECULAR;
    for (DWORD count = 1; count <= 7; ++count)
        if (format & (ZFVF_TEX1 << (count - 1)))
            fvf |= count << D3DFVF_TEXCOUNT_SHIFT;
    return fvf;
}

ZTexture* ZRenderDevice_DX9::WrapTexture(IDirect3DTexture9* texture, uint32_t flags) {
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    auto* wrapped = new (std::nothrow) ZTexture;
    if (!wrapped)
        return nullptr;
    wrapped->SetWidth(desc.Width);
    wrapped->SetHeight(desc.Height);
    wrapped->SetFlag(flags);
    wrapped->SetHandle(++TextureHandles);
    wrapped->SetCustomData(texture);
    return wrapped;
}

// The image is loaded at its own size and format with a mip chain that ends at 8 pixels on the smaller side;
// opaque pure red becomes transparent.
int32_t ZRenderDevice_DX9::CreateTexture(ZFile* file, ZTexture** out) {
    if (!out)
        return E_FAIL;
    *out = nullptr;
    if (!file)
        return E_FAIL;
    const std::u16string path = std::u16string(file->GetPath()) + file->GetName();
    D3DXIMAGE_INFO info{};
    if (FAILED(D3DXGetImageInfoFromFileW(path.c_str(), &info))) {
        LogError(u"FAILED TO LOAD TEXTURE (unable to get texture info): %s", path);
        return E_FAIL;
    }
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTextureFromFileExW(
            Device3D, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, ZTexture::MipLevelsFor(info.Width, info.Height), 0,
            D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0xFFFF0000, nullptr, nullptr, &texture))) {
        LogError(u"FAILED TO LOAD TEXTURE: %s", path);
        return E_FAIL;
    }
    file->Close();
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    const bool compressed = desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_DXT2 || desc.Format == D3DFMT_DXT3 ||
                            desc.Format == D3DFMT_DXT4 || desc.Format == D3DFMT_DXT5;
    *out = WrapTexture(texture, compressed ? ZTF_COMPRESSED : 0);
    if (!*out) {
        texture->Release();
        return E_FAIL;
    }
    return 0;
}

int32_t ZRenderDevice_DX9::CreateDynamicTexture(uint32_t width, uint32_t height, ZTexture** out, bool sixteenBit) {
    if (!out)
        return E_FAIL;
    *out = nullptr;
    IDirect3DTexture9* texture = nullptr;
    uint32_t flags = ZTF_COMPRESSED;
    if (sixteenBit) {
        if (FAILED(Device3D->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, D3DFMT_A4R4G4B4, D3DPOOL_DEFAULT,
                                           &texture, nullptr)))
            return E_FAIL;
        D3DLOCKED_RECT locked{};
        if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD))) {
            texture->UnlockRect(0);
            flags |= ZTF_DISCARDABLE;
        } else {
            texture->Release();
            texture = nullptr;
            if (FAILED(
                    Device3D->CreateTexture(width, height, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture, nullptr)))
                return E_FAIL;
        }
    } else if (FAILED(Device3D->CreateTexture(width, height, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                              &texture, nullptr))) {
        return E_FAIL;
    }
    *out = WrapTexture(texture, flags);
    if (!*out) {
        texture->Release();
        return E_FAIL;
    }
    return 0;
}

int32_t ZRenderDevice_DX9::UpdateDynamicTexture(const void* texels, ZTexture* texture, bool sixteenBit) {
    auto* d3d = texture ? static_cast<IDirect3DTexture9*>(texture->GetCustomData()) : nullptr;
    if (!d3d || !texels)
        return 0;
    D3DLOCKED_RECT locked{};
    if (FAILED(d3d->LockRect(0, &locked, nullptr, texture->CheckFlag(ZTF_DISCARDABLE) ? D3DLOCK_DISCARD : 0)))
        return 0;
    const size_t rowBytes = size_t(texture->GetWidth()) * (sixteenBit ? 2 : 4);
    for (uint32_t y = 0; y < texture->GetHeight(); ++y)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch),
                    static_cast<const uint8_t*>(texels) + y * rowBytes, rowBytes);
    d3d->UnlockRect(0);
    return 0;
}

// A one-level A8R8G8B8 render-target texture, or, when that can't be made, a texture in the back buffer's format,
// with a render-to-surface object of its size and format that draws into it. The texture is the custom data, as
// for every other texture, so that binding it anywhere works; the device keeps the drawing object beside it.
int32_t ZRenderDevice_DX9::CreateRenderTarget(uint32_t width, uint32_t height, ZTexture** out) {
    if (!out)
        return E_FAIL;
    *out = nullptr;
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXCreateTexture(Device3D, width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                 &texture))) {
        IDirect3DSurface9* backBuffer = nullptr;
        D3DSURFACE_DESC desc{};
        if (SUCCEEDED(Device3D->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
            backBuffer->GetDesc(&desc);
            backBuffer->Release();
        }
        if (FAILED(D3DXCreateTexture(Device3D, width, height, 1, 0, desc.Format, D3DPOOL_MANAGED, &texture)))
            return E_FAIL;
    }
    D3DSURFACE_DESC level{};
    texture->GetLevelDesc(0, &level);
    ID3DXRenderToSurface* drawer = nullptr;
    if (FAILED(D3DXCreateRenderToSurface(Device3D, level.Width, level.Height, level.Format, FALSE, D3DFMT_UNKNOWN,
                                         &drawer))) {
        texture->Release();
        return E_FAIL;
    }
    *out = WrapTexture(texture, ZTF_DISCARDABLE);
    if (!*out) {
        drawer->Release();
        texture->Release();
        return E_FAIL;
    }
    RenderTargets[*out] = drawer;
    return 0;
}

// Draws into the target's level 0 with a viewport of its size; the viewport argument is not read.
int32_t ZRenderDevice_DX9::BeginRenderToTexture(ZVIEWPORT*, ZTexture* target) {
    const auto found = RenderTargets.find(target);
    if (found == RenderTargets.end() || TargetSurface)
        return E_FAIL;
    auto* texture = static_cast<IDirect3DTexture9*>(target->GetCustomData());
    if (!texture || FAILED(texture->GetSurfaceLevel(0, &TargetSurface)))
        return E_FAIL;
    D3DSURFACE_DESC desc{};
    TargetSurface->GetDesc(&desc);
    const D3DVIEWPORT9 viewport{0, 0, desc.Width, desc.Height, 0.1f, 1.0f};
    found->second->BeginScene(TargetSurface, &viewport);
    return 0;
}

int32_t ZRenderDevice_DX9::EndRenderToTexture(ZTexture* target) {
    const auto found = RenderTargets.find(target);
    if (found == RenderTargets.end() || !TargetSurface)
        return E_FAIL;
    found->second->EndScene(D3DX_FILTER_LINEAR);
    ReleaseCom(TargetSurface);
    return 0;
}

int32_t ZRenderDevice_DX9::ReleaseTexture(ZTexture* texture) {
    if (const auto found = RenderTargets.find(texture); found != RenderTargets.end()) {
        found->second->Release();
        RenderTargets.erase(found);
    }
    if (auto* d3d = texture ? static_cast<IDirect3DTexture9*>(texture->GetCustomData()) : nullptr) {
        d3d->Release();
        texture->SetCustomData(nullptr);
    }
    return 0;
}

int32_t ZRenderDevice_DX9::BindTexture(uint32_t stage, ZTexture* texture) {
    if (texture)
        Device3D->SetTexture(stage, static_cast<IDirect3DBaseTexture9*>(texture->GetCustomData()));
    return 0;
}

uint32_t ZRenderDevice_DX9::AvailableTextureMemory() {
    return Device3D->GetAvailableTextureMem();
}

int32_t ZRenderDevice_DX9::GetViewport(uint32_t* x, uint32_t* y, uint32_t* width, uint32_t* height) {
    D3DVIEWPORT9 viewport{};
    Device3D->GetViewport(&viewport);
    if (x)
        *x = viewport.X;
    if (y)
        *y = viewport.Y;
    if (width)
        *width = viewport.Width;
    if (height)
        *height = viewport.Height;
    return 0;
}

int32_t ZRenderDevice_DX9::SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const D3DVIEWPORT9 viewport{x, y, width, height, 0.1f, 1.0f};
    Device3D->SetViewport(&viewport);
    return 0;
}

int32_t ZRenderDevice_DX9::SetTransform(ZTRANSFORMATION kind, ZMatrix4& matrix) {
    static constexpr D3DTRANSFORMSTATETYPE targets[] = {D3DTS_WORLD, D3DTS_TEXTURE0, D3DTS_TEXTURE1, D3DTS_TEXTURE2};
    const D3DMATRIX d3d = ToD3D(matrix);
    if (kind == ZTS_WORLD)
        Device3D->SetTransform(targets[0], &d3d);
    else if (kind >= ZTS_TEXTURE0 && kind <= ZTS_TEXTURE2)
        Device3D->SetTransform(targets[kind - ZTS_TEXTURE0 + 1], &d3d);
    return 0;
}

int32_t ZRenderDevice_DX9::GetTransform(ZTRANSFORMATION kind, ZMatrix4& matrix) {
    static constexpr D3DTRANSFORMSTATETYPE sources[] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};
    if (kind < ZTS_WORLD || kind > ZTS_PROJECTION)
        return 0;
    D3DMATRIX d3d{};
    Device3D->GetTransform(sources[kind - ZTS_WORLD], &d3d);
    std::memcpy(matrix.m, &d3d, sizeof d3d);
    return 0;
}

int32_t ZRenderDevice_DX9::RenderStateEnable(ZRENDERSTATE state) {
    switch (state) {
    case ZRS_CULLING:
        Device3D->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        break;
    case ZRS_DEPTHTEST:
        Device3D->SetRenderState(D3DRS_ZENABLE, TRUE);
        break;
    case ZRS_DEPTHWRITE:
        Device3D->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        break;
    case ZRS_ALPHATEST:
        Device3D->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        break;
    case ZRS_ALPHABLENDING:
        Device3D->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        Device3D->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        Device3D->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        Device3D->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        break;
    }
    Device3D->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    return 0;
}

int32_t ZRenderDevice_DX9::RenderStateDisable(ZRENDERSTATE state) {
    switch (state) {
    case ZRS_CULLING:
        Device3D->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        break;
    case ZRS_DEPTHTEST:
        Device3D->SetRenderState(D3DRS_ZENABLE, FALSE);
        break;
    case ZRS_DEPTHWRITE:
        Device3D->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
        break;
    case ZRS_ALPHATEST:
        Device3D->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        break;
    case ZRS_ALPHABLENDING:
        Device3D->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        break;
    }
    return 0;
}

int32_t ZRenderDevice_DX9::RenderStateEnabled(ZRENDERSTATE) {
    return 0;
}

int32_t ZRenderDevice_DX9::SetPointSpriteRendering(bool on) {
    const auto asDword = [](float f) {
        DWORD d;
        std::memcpy(&d, &f, sizeof d);
        return d;
    };
    Device3D->SetRenderState(D3DRS_POINTSPRITEENABLE, on);
    Device3D->SetRenderState(D3DRS_POINTSCALEENABLE, on);
    if (on) {
        Device3D->SetRenderState(D3DRS_POINTSIZE, asDword(1.0f));
        Device3D->SetRenderState(D3DRS_POINTSIZE_MAX, asDword(255.0f));
        Device3D->SetRenderState(D3DRS_POINTSIZE_MIN, asDword(0.0f));
        Device3D->SetRenderState(D3DRS_POINTSCALE_A, asDword(0.0f));
        Device3D->SetRenderState(D3DRS_POINTSCALE_B, asDword(1.0f));
        Device3D->SetRenderState(D3DRS_POINTSCALE_C, asDword(0.0f));
    }
    return 0;
}

int32_t ZRenderDevice_DX9::SetSampler0Filtering() {
    switch (ZelkorGetTexFilterType()) {
    case 0:
        Device3D->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        Device3D->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        Device3D->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
        break;
    case 1:
        Device3D->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        Device3D->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        Device3D->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
        break;
    default:
        Device3D->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, DWORD(ZelkorGetAnisotropyDegree()));
        Device3D->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        Device3D->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
        Device3D->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_ANISOTROPIC);
        break;
    }
    return 0;
}

int32_t ZRenderDevice_DX9::CreateVertexBuffer(uint32_t format, uint32_t count, bool dynamic, void** out) {
    if (!out)
        return E_FAIL;
    *out = nullptr;
    const DWORD fvf = ToFVF(format);
    const UINT size = D3D9::FvfVertexSize(fvf) * count;
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(Device3D->CreateVertexBuffer(size, D3DUSAGE_WRITEONLY | (dynamic ? D3DUSAGE_DYNAMIC : 0), fvf,
                                            dynamic ? D3DPOOL_DEFAULT : D3DPOOL_MANAGED, &buffer, nullptr)))
        return E_FAIL;
    *out = buffer;
    return 0;
}

int32_t ZRenderDevice_DX9::CreateIndexBuffer(uint32_t count, ZIDXSIZE size, bool dynamic, void** out) {
    if (!out)
        return E_FAIL;
    *out = nullptr;
    const bool small = size == ZIDX_16;
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (FAILED(Device3D->CreateIndexBuffer(count * (small ? 2 : 4),
                                           D3DUSAGE_WRITEONLY | (dynamic ? D3DUSAGE_DYNAMIC : 0),
                                           small ? D3DFMT_INDEX16 : D3DFMT_INDEX32, D3DPOOL_DEFAULT, &buffer, nullptr)))
        return E_FAIL;
    *out = buffer;
    return 0;
}

// Vertex and index buffers are locked, unlocked and released the same way.
void* ZRenderDevice_DX9::LockVertexBuffer(void* buffer, bool discard) {
    void* data = nullptr;
    if (!buffer ||
        FAILED(static_cast<IDirect3DVertexBuffer9*>(buffer)->Lock(0, 0, &data, discard ? D3DLOCK_DISCARD : 0)))
        return nullptr;
    return data;
}

int32_t ZRenderDevice_DX9::UnlockVertexBuffer(void* buffer) {
    return buffer ? static_cast<IDirect3DVertexBuffer9*>(buffer)->Unlock() : E_FAIL;
}

int32_t ZRenderDevice_DX9::ReleaseVertexBuffer(void* buffer) {
    if (buffer)
        static_cast<IDirect3DVertexBuffer9*>(buffer)->Release();
    return 0;
}

void* ZRenderDevice_DX9::LockIndexBuffer(void* buffer, bool discard) {
    void* data = nullptr;
    if (!buffer ||
        FAILED(static_cast<IDirect3DIndexBuffer9*>(buffer)->Lock(0, 0, &data, discard ? D3DLOCK_DISCARD : 0)))
        return nullptr;
    return data;
}

int32_t ZRenderDevice_DX9::UnlockIndexBuffer(void* buffer) {
    return buffer ? static_cast<IDirect3DIndexBuffer9*>(buffer)->Unlock() : E_FAIL;
}

int32_t ZRenderDevice_DX9::ReleaseIndexBuffer(void* buffer) {
    if (buffer)
        static_cast<IDirect3DIndexBuffer9*>(buffer)->Release();
    return 0;
}
