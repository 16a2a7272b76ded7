// The device's resources: surfaces, 2-D and cube textures, vertex and index buffers, vertex declarations.
#pragma once

#include "Platform/Direct3D9/ComObject.h"
#include "Platform/Direct3D9/Device/Backend.h"
#include "Platform/Direct3D9/Resources/Formats.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace D3D9 {

class Device;

// Common part of every resource: the owning device (kept alive while the resource exists) and priority.
template <class Interface> class Resource : public ComObject<Interface> {
public:
    explicit Resource(Device* device);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD priority) override {
        DWORD old = priority_;
        priority_ = priority;
        return old;
    }
    DWORD GetPriority() override { return priority_; }
    void PreLoad() override {}
    Device* Owner() const { return device_; }

protected:
    ~Resource() override;

private:
    Device* device_;
    DWORD priority_ = 0;
};

// One image: a level of a texture face, a back buffer, or a surface of its own. A surface that belongs to a
// texture or swap chain shares its container's reference count.
class Surface final : public Resource<IDirect3DSurface9> {
public:
    // A surface with an image of its own; null with a log line when the backend cannot make it.
    static Surface* CreateStandalone(Device* device, const D3DSURFACE_DESC& desc, bool lockable);
    Surface(Device* device, IUnknown* container, const D3DSURFACE_DESC& desc, BackendHandle texture, UINT face,
            UINT level, bool lockable);

    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetContainer(REFIID riid, void** container) override;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }

    const D3DSURFACE_DESC& Desc() const { return desc_; }
    const FormatInfo& Format() const { return *format_; }
    SurfaceTarget Target() const { return {texture_, face_, level_, desc_.Width, desc_.Height, desc_.Format}; }
    // Memory copy of the image (allocated on first use), for system-memory surfaces and locks.
    std::vector<uint8_t>& Memory();
    UINT Pitch() const { return RowPitch(*format_, desc_.Width); }
    bool HasImage() const { return texture_ != 0; }
    bool IsLocked() const { return locked_; }
    // Uploads the memory copy (whole image) to the backend.
    void UploadAll();
    // Uploads an image unlocked on another thread, as its unlock would have.
    void UploadDeferred();
    // The back buffers of a swap chain trade images on present.
    void SwapImage(Surface& other) { std::swap(texture_, other.texture_); }
    void SetContainer(IUnknown* container) { container_ = container; }
    // Deletes a surface that belongs to a container, whatever its count.
    static void Destroy(Surface* surface) { delete surface; }

protected:
    ~Surface() override;

private:
    std::span<const IID* const> Identifiers() const override;
    // Level 0 of a texture changed: its other levels may follow.
    void ImageChanged();

    IUnknown* container_;
    D3DSURFACE_DESC desc_;
    const FormatInfo* format_;
    BackendHandle texture_;
    bool ownsImage_ = false;
    UINT face_;
    UINT level_;
    bool lockable_;
    std::vector<uint8_t> memory_;
    bool locked_ = false;
    RECT lockRect_{};
    DWORD lockFlags_ = 0;
    // A lock on another thread holds the image from LockRect to UnlockRect, so that the device thread's deferred
    // upload never reads a half-written image; one pending upload serves any number of unlocks.
    std::recursive_mutex imageMutex_;
    bool lockedOffThread_ = false;
    std::atomic<bool> uploadPending_ = false;
};

// What 2-D and cube textures share: the backend texture and one surface per face and level.
class TextureBase {
public:
    D3DRESOURCETYPE Type() const { return type_; }
    D3DFORMAT Format() const { return format_; }
    const FormatInfo& Info() const { return *info_; }
    BackendHandle Handle() const { return handle_; }
    UINT Levels() const { return levels_; }
    DWORD Usage() const { return usage_; }
    D3DPOOL Pool() const { return pool_; }
    Surface* Level(UINT face, UINT level) const { return surfaces_[face * levels_ + level]; }
    UINT Faces() const { return type_ == D3DRTYPE_CUBETEXTURE ? 6 : 1; }
    // Level 0 changed: regenerate the others when the texture asked for automatic mipmaps.
    void LevelZeroChanged();
    // The COM object, for reference counting.
    virtual IDirect3DBaseTexture9* Object() = 0;

protected:
    TextureBase() = default;
    virtual ~TextureBase();
    // Creates the backend texture and the surfaces; false (with a log line) when it cannot.
    bool Init(Device* device, IUnknown* container, D3DRESOURCETYPE type, UINT width, UINT height, UINT levels,
              DWORD usage, D3DFORMAT format, D3DPOOL pool);

    Device* device_ = nullptr;
    D3DRESOURCETYPE type_ = D3DRTYPE_TEXTURE;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    const FormatInfo* info_ = nullptr;
    BackendHandle handle_ = 0;
    UINT levels_ = 0;
    DWORD usage_ = 0;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;
    DWORD lod_ = 0;
    D3DTEXTUREFILTERTYPE autoGenFilter_ = D3DTEXF_LINEAR;
    std::vector<Surface*> surfaces_;
};

// The TextureBase of a texture interface, or null.
TextureBase* TextureOf(IDirect3DBaseTexture9* texture);

// The texture interface methods that 2-D and cube textures answer alike.
template <class Interface> class TextureResource : public Resource<Interface>, public TextureBase {
public:
    DWORD SetLOD(DWORD lod) override;
    DWORD GetLOD() override { return lod_; }
    DWORD GetLevelCount() override { return levels_; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) override;
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return autoGenFilter_; }
    void GenerateMipSubLevels() override { LevelZeroChanged(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    IDirect3DBaseTexture9* Object() override { return this; }

protected:
    explicit TextureResource(Device* device) : Resource<Interface>(device) {}
};

class Texture final : public TextureResource<IDirect3DTexture9> {
public:
    static Texture* Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surfaceLevel) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* dirtyRect) override { return D3D_OK; }

private:
    explicit Texture(Device* device) : TextureResource(device) {}
    std::span<const IID* const> Identifiers() const override;
};

class CubeTexture final : public TextureResource<IDirect3DCubeTexture9> {
public:
    static CubeTexture* Create(Device* device, UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                               D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES faceType, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES faceType, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES faceType, UINT level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES faceType, const RECT* dirtyRect) override { return D3D_OK; }

private:
    explicit CubeTexture(Device* device) : TextureResource(device) {}
    std::span<const IID* const> Identifiers() const override;
};

// Vertex and index buffers keep a memory copy; an unlock sends the locked range to the backend.
class BufferStorage {
public:
    BackendHandle Handle() const { return handle_; }
    UINT Size() const { return UINT(memory_.size()); }
    const uint8_t* Data() const { return memory_.data(); }

protected:
    ~BufferStorage();
    bool Init(Device* device, UINT size, DWORD usage, D3DPOOL pool);
    HRESULT LockRange(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT UnlockRange();

    Device* device_ = nullptr;
    DWORD usage_ = 0;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;

private:
    BackendHandle handle_ = 0;
    std::vector<uint8_t> memory_;
    UINT locks_ = 0;
    UINT lockBegin_ = 0;
    UINT lockEnd_ = 0;
    bool discard_ = false;
    bool readOnly_ = true;
};

class VertexBuffer final : public Resource<IDirect3DVertexBuffer9>, public BufferStorage {
public:
    static VertexBuffer* Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return LockRange(offset, size, data, flags);
    }
    HRESULT Unlock() override { return UnlockRange(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }

private:
    explicit VertexBuffer(Device* device) : Resource(device) {}
    std::span<const IID* const> Identifiers() const override;
    DWORD fvf_ = 0;
};

class IndexBuffer final : public Resource<IDirect3DIndexBuffer9>, public BufferStorage {
public:
    static IndexBuffer* Create(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
        return LockRange(offset, size, data, flags);
    }
    HRESULT Unlock() override { return UnlockRange(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) override;
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
    D3DFORMAT IndexFormat() const { return format_; }

private:
    explicit IndexBuffer(Device* device) : Resource(device) {}
    std::span<const IID* const> Identifiers() const override;
    D3DFORMAT format_ = D3DFMT_INDEX16;
};

class VertexDeclaration final : public ComObject<IDirect3DVertexDeclaration9> {
public:
    // Null (with a log line) when the elements are refused.
    static VertexDeclaration* Create(Device* device, const D3DVERTEXELEMENT9* elements);
    static VertexDeclaration* CreateFromFvf(Device* device, DWORD fvf);
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numElements) override;
    const VertexLayout& Layout() const { return layout_; }

private:
    explicit VertexDeclaration(Device* device);
    ~VertexDeclaration() override;
    std::span<const IID* const> Identifiers() const override;
    Device* device_;
    VertexLayout layout_;
};

} // namespace D3D9
