/*
 * Implements Direct3D's resource objects on top of the backend. Each resource holds an internal
 * reference on its device for its lifetime. A surface keeps a CPU copy of its image: locks hand
 * out that memory, and unlocks send it to the backend texture. An unlock made off the device
 * thread hands the upload to the device instead. A texture creates one backend texture and one
 * Surface per face and level that share its handle. Those surfaces forward their reference counts
 * to the texture. Buffers keep a full CPU copy and send the union of the locked ranges when the
 * last lock ends.
 */
#include "Platform/Direct3D9/Resources/Resources.h"

#include "Platform/Direct3D9/Device/Device.h"
#include "Platform/Direct3D9/Log.h"

#include <algorithm>
#include <cstring>

namespace D3D9 {

template <class Interface> Resource<Interface>::Resource(Device* device) : device_(device) {
    // Paired with ReleaseInternalRef in the destructor, so every live resource counts against its
    // device.
    device_->AddInternalRef();
}

template <class Interface> Resource<Interface>::~Resource() {
    device_->ReleaseInternalRef();
}

template <class Interface> HRESULT Resource<Interface>::GetDevice(IDirect3DDevice9** device) {
    return HandOut<IDirect3DDevice9>(device_, device);
}

// The member definitions live only in this file, so each interface used with Resource needs a line
// here.
template class Resource<IDirect3DSurface9>;
template class Resource<IDirect3DTexture9>;
template class Resource<IDirect3DCubeTexture9>;
template class Resource<IDirect3DVertexBuffer9>;
template class Resource<IDirect3DIndexBuffer9>;

// ---- Surface

Surface* Surface::CreateStandalone(Device* device, const D3DSURFACE_DESC& desc, bool lockable) {
    BackendHandle texture = 0;
    // System-memory and scratch surfaces get no backend texture. texture stays 0, so they live
    // only in memory_, and UnlockRect never uploads them.
    if (desc.Pool != D3DPOOL_SYSTEMMEM && desc.Pool != D3DPOOL_SCRATCH) {
        texture =
            device->GetBackend().CreateTexture({D3DRTYPE_SURFACE, desc.Format, desc.Width, desc.Height, 1, desc.Usage});
        if (texture == 0) {
            LogError("cannot create a %ux%u %s surface", desc.Width, desc.Height, FormatName(desc.Format));
            return nullptr;
        }
    }
    Surface* surface = new Surface(device, nullptr, desc, texture, 0, 0, lockable);
    // Only a texture made here is destroyed with the surface. Surfaces inside a texture share its
    // handle and leave it to TextureBase.
    surface->ownsImage_ = texture != 0;
    return surface;
}

Surface::Surface(Device* device, IUnknown* container, const D3DSURFACE_DESC& desc, BackendHandle texture, UINT face,
                 UINT level, bool lockable)
    : Resource(device), container_(container), desc_(desc), format_(FindFormat(desc.Format)), texture_(texture),
      face_(face), level_(level), lockable_(lockable) {}

Surface::~Surface() {
    if (ownsImage_)
        Owner()->GetBackend().DestroyTexture(texture_);
}

ULONG Surface::AddRef() {
    // A surface inside a texture has no count of its own. Holding a level therefore holds the
    // whole texture, and only a standalone surface uses Resource's count.
    return container_ ? container_->AddRef() : Resource::AddRef();
}
ULONG Surface::Release() {
    return container_ ? container_->Release() : Resource::Release();
}

std::span<const IID* const> Surface::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DSurface9};
    return identifiers;
}

HRESULT Surface::GetContainer(REFIID riid, void** container) {
    if (!container)
        return D3DERR_INVALIDCALL;
    if (container_)
        return container_->QueryInterface(riid, container);
    return Owner()->QueryInterface(riid, container);
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

std::vector<uint8_t>& Surface::Memory() {
    // The image is allocated zero-filled on first use, sized from LevelBytes. For example, a 10x10
    // DXT1 surface gets 24 × 3 = 72 bytes.
    if (memory_.empty())
        memory_.assign(LevelBytes(*format_, desc_.Width, desc_.Height), 0);
    return memory_;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    if (!lockedRect)
        return D3DERR_INVALIDCALL;
    // Off the device thread, the image mutex is taken here and stays locked until UnlockRect. The
    // device thread takes no lock.
    std::unique_lock<std::recursive_mutex> offThread(imageMutex_, std::defer_lock);
    if (!Owner()->OnDeviceThread())
        offThread.lock();
    // Only one lock per surface at a time.
    if (locked_) {
        LogError("surface locked twice");
        return D3DERR_INVALIDCALL;
    }
    if (!lockable_) {
        LogError("%s surface (pool %u, usage 0x%x) is not lockable", FormatName(desc_.Format), desc_.Pool, desc_.Usage);
        return D3DERR_INVALIDCALL;
    }
    RECT whole{0, 0, LONG(desc_.Width), LONG(desc_.Height)};
    RECT r = rect ? *rect : whole;
    UINT block = format_->compressed ? 4 : 1;
    // The rectangle must be non-empty and inside the surface. On compressed formats its top-left
    // corner must also sit on a block boundary. For example, a DXT5 rectangle with left = 6 is
    // refused because 6 % 4 ≠ 0. Right and bottom are not checked for alignment.
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom || r.left >= r.right ||
        r.top >= r.bottom || r.left % block || r.top % block) {
        LogError("lock rectangle (%d,%d)-(%d,%d) outside the %ux%u surface", r.left, r.top, r.right, r.bottom,
                 desc_.Width, desc_.Height);
        return D3DERR_INVALIDCALL;
    }
    std::vector<uint8_t>& memory = Memory();
    // Render targets and depth surfaces can be drawn into by the backend, so their memory is
    // refreshed before it is handed out. A discard skips that read because the contents will be
    // overwritten.
    bool drawnInto = (desc_.Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0;
    if (drawnInto && texture_ && !(flags & D3DLOCK_DISCARD))
        Owner()->GetBackend().ReadTexture(Target(), memory.data(), Pitch());
    UINT pitch = Pitch();
    lockedRect->Pitch = INT(pitch);
    // pBits points at the rectangle's first block. For A8R8G8B8 with top 2 and left 3, that is 2 ×
    // pitch + 3 × 4 bytes into memory.
    lockedRect->pBits = memory.data() + UINT(r.top) / block * pitch + UINT(r.left) / block * format_->blockBytes;
    locked_ = true;
    lockRect_ = r;
    lockFlags_ = flags;
    lockedOffThread_ = offThread.owns_lock();
    // Detaches the mutex from the unique_lock so it stays held after return. lockedOffThread_
    // tells UnlockRect to unlock it.
    offThread.release();
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    // With no backend texture, or after a read-only lock, there is nothing to send, so only the
    // off-thread mutex is released.
    if (!texture_ || (lockFlags_ & D3DLOCK_READONLY)) {
        if (lockedOffThread_) {
            lockedOffThread_ = false;
            imageMutex_.unlock();
        }
        return D3D_OK;
    }
    if (lockedOffThread_) {
        lockedOffThread_ = false;
        // Off the thread, the upload is left to the device. exchange(true) queues the surface only
        // once, however many unlocks come before UploadDeferred runs.
        if (!uploadPending_.exchange(true))
            Owner()->DeferUpload(this);
        imageMutex_.unlock();
        return D3D_OK;
    }
    RECT r = lockRect_;
    // A compressed image is sent whole rather than just the locked rectangle.
    if (format_->compressed)
        r = {0, 0, LONG(desc_.Width), LONG(desc_.Height)};
    UINT block = format_->compressed ? 4 : 1;
    const uint8_t* data = memory_.data() + UINT(r.top) / block * Pitch() + UINT(r.left) / block * format_->blockBytes;
    Owner()->GetBackend().WriteTexture(Target(), r, data, Pitch());
    // Must follow the write, so that mipmaps are generated from the new level 0.
    ImageChanged();
    return D3D_OK;
}

void Surface::ImageChanged() {
    // Only level 0 of a texture drives mipmaps. The face is not checked, so level 0 of any cube
    // face counts.
    if (level_ != 0 || !container_)
        return;
    IDirect3DBaseTexture9* texture = nullptr;
    // QueryInterface's reference is dropped right after use.
    if (SUCCEEDED(container_->QueryInterface(IID_IDirect3DBaseTexture9, reinterpret_cast<void**>(&texture)))) {
        TextureOf(texture)->LevelZeroChanged();
        texture->Release();
    }
}

void Surface::UploadDeferred() {
    // The flag is cleared before the mutex is taken. An off-thread unlock finishing in the
    // meantime then queues the surface again instead of finding the flag still set.
    uploadPending_ = false;
    std::lock_guard<std::recursive_mutex> lock(imageMutex_);
    UploadAll();
    ImageChanged();
}

void Surface::UploadAll() {
    if (texture_)
        Owner()->GetBackend().WriteTexture(Target(), {0, 0, LONG(desc_.Width), LONG(desc_.Height)}, Memory().data(),
                                           Pitch());
}

// ---- Textures

TextureBase* TextureOf(IDirect3DBaseTexture9* texture) {
    if (!texture)
        return nullptr;
    // The cast goes through the concrete interface to reach the class. Any other resource type
    // gives null.
    switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
        return static_cast<Texture*>(static_cast<IDirect3DTexture9*>(texture));
    case D3DRTYPE_CUBETEXTURE:
        return static_cast<CubeTexture*>(static_cast<IDirect3DCubeTexture9*>(texture));
    default:
        return nullptr;
    }
}

namespace {

bool ValidTextureRequest(UINT width, UINT height, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                         const FormatInfo** info) {
    *info = FindFormat(format);
    if (!*info) {
        LogError("texture format %u is not supported", format);
        return false;
    }
    if (!SurfaceSizeSupported(width, height)) {
        LogError("texture size %ux%u refused", width, height);
        return false;
    }
    // Render-target and depth usages need the default pool. Depth-stencil usage needs a depth
    // format, and a depth format needs depth-stencil usage. For example, D16 with usage 0 is
    // refused.
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) && pool != D3DPOOL_DEFAULT) {
        LogError("render-target and depth textures live in the default pool");
        return false;
    }
    if ((usage & D3DUSAGE_RENDERTARGET) && !(*info)->renderTarget) {
        LogError("%s cannot be a render target", FormatName(format));
        return false;
    }
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0 && !(*info)->depth) {
        LogError("%s is not a depth format", FormatName(format));
        return false;
    }
    if ((*info)->depth && !(usage & D3DUSAGE_DEPTHSTENCIL)) {
        LogError("depth format %s needs depth-stencil usage", FormatName(format));
        return false;
    }
    return true;
}

} // namespace

bool TextureBase::Init(Device* device, IUnknown* container, D3DRESOURCETYPE type, UINT width, UINT height, UINT levels,
                       DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    if (!ValidTextureRequest(width, height, usage, format, pool, &info_))
        return false;
    // For example, 256x64 gives 9.
    UINT fullChain = FullMipCount(width, height);
    if (usage & D3DUSAGE_AUTOGENMIPMAP) {
        if (info_->compressed || info_->depth) {
            LogError("automatic mipmaps refused for %s", FormatName(format));
            return false;
        }
        // Automatic mipmaps with 0 levels get the full chain, like any request below.
        levels = levels == 0 ? fullChain : levels;
    }
    // Zero or too many levels become the full chain. For example, 12 levels at 256x64 become 9.
    levels = (levels == 0 || levels > fullChain) ? fullChain : levels;
    device_ = device;
    type_ = type;
    format_ = format;
    levels_ = levels;
    usage_ = usage;
    pool_ = pool;
    // System-memory and scratch textures keep handle_ at 0, so their surfaces never upload.
    if (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH) {
        handle_ = device->GetBackend().CreateTexture({type, format, width, height, levels, usage});
        if (handle_ == 0) {
            LogError("cannot create a %ux%u %s texture", width, height, FormatName(format));
            return false;
        }
    }
    // Default-pool textures can be locked only with dynamic usage.
    bool lockable = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC) != 0;
    for (UINT face = 0; face < Faces(); ++face) {
        for (UINT level = 0; level < levels; ++level) {
            // Each level halves the size, with at least 1 pixel per edge. For example, level 7 of
            // 256x64 is 2x1, because 64 >> 7 = 0 becomes 1.
            D3DSURFACE_DESC desc{format,
                                 D3DRTYPE_SURFACE,
                                 usage,
                                 pool,
                                 D3DMULTISAMPLE_NONE,
                                 0,
                                 std::max(1u, width >> level),
                                 std::max(1u, height >> level)};
            // Surfaces are pushed face by face, each face's levels from 0 upwards. The texture is
            // each surface's container, so their references go to it.
            surfaces_.push_back(new Surface(device, container, desc, handle_, face, level, lockable));
        }
    }
    return true;
}

TextureBase::~TextureBase() {
    // The surfaces go before the backend texture they share.
    for (Surface* surface : surfaces_)
        Surface::Destroy(surface);
    if (handle_)
        device_->GetBackend().DestroyTexture(handle_);
}

void TextureBase::LevelZeroChanged() {
    // Only textures with automatic mipmaps and a backend texture regenerate.
    if ((usage_ & D3DUSAGE_AUTOGENMIPMAP) && handle_)
        device_->GetBackend().GenerateMipmaps(handle_);
}

Texture* Texture::Create(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                         D3DPOOL pool) {
    Texture* texture = new Texture(device);
    if (!texture->Init(device, static_cast<IDirect3DTexture9*>(texture), D3DRTYPE_TEXTURE, width, height, levels, usage,
                       format, pool)) {
        // A texture that fails Init is given up through Release, and the caller gets null.
        texture->Release();
        return nullptr;
    }
    return texture;
}

template <class Interface> DWORD TextureResource<Interface>::SetLOD(DWORD lod) {
    DWORD old = lod_;
    // Only managed textures take a LOD, clamped to the last level. For example, with 9 levels,
    // SetLOD(20) stores 8. Other pools keep theirs, and the previous value is always returned.
    if (pool_ == D3DPOOL_MANAGED)
        lod_ = std::min(lod, levels_ - 1);
    return old;
}

template <class Interface> HRESULT TextureResource<Interface>::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filterType) {
    // Only point and linear filters are accepted for automatic mipmaps.
    if (filterType != D3DTEXF_POINT && filterType != D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    autoGenFilter_ = filterType;
    return D3D_OK;
}

template <class Interface> HRESULT TextureResource<Interface>::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (level >= levels_)
        return D3DERR_INVALIDCALL;
    // Face 0 answers for all faces, which have the same sizes.
    return Level(0, level)->GetDesc(desc);
}

// Explicit instantiations, as for Resource above.
template class TextureResource<IDirect3DTexture9>;
template class TextureResource<IDirect3DCubeTexture9>;

std::span<const IID* const> Texture::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DBaseTexture9,
                                             &IID_IDirect3DTexture9};
    return identifiers;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surfaceLevel) {
    if (level >= levels_ || !surfaceLevel)
        return D3DERR_INVALIDCALL;
    return HandOut<IDirect3DSurface9>(Level(0, level), surfaceLevel);
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) {
    if (level >= levels_)
        return D3DERR_INVALIDCALL;
    return Level(0, level)->LockRect(lockedRect, rect, flags);
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level >= levels_)
        return D3DERR_INVALIDCALL;
    return Level(0, level)->UnlockRect();
}

CubeTexture* CubeTexture::Create(Device* device, UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                                 D3DPOOL pool) {
    const FormatInfo* info = FindFormat(format);
    // Depth is refused here, before Init. An unknown format reaches Init and is refused there.
    if (info && info->depth) {
        LogError("cube textures cannot hold depth");
        return nullptr;
    }
    CubeTexture* texture = new CubeTexture(device);
    if (!texture->Init(device, static_cast<IDirect3DCubeTexture9*>(texture), D3DRTYPE_CUBETEXTURE, edgeLength,
                       edgeLength, levels, usage, format, pool)) {
        texture->Release();
        return nullptr;
    }
    return texture;
}

std::span<const IID* const> CubeTexture::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DBaseTexture9,
                                             &IID_IDirect3DCubeTexture9};
    return identifiers;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES faceType, UINT level, IDirect3DSurface9** surface) {
    // Faces run from positive X to negative Z. Any value beyond them is refused.
    if (faceType > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= levels_ || !surface)
        return D3DERR_INVALIDCALL;
    return HandOut<IDirect3DSurface9>(Level(faceType, level), surface);
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES faceType, UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                              DWORD flags) {
    if (faceType > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= levels_)
        return D3DERR_INVALIDCALL;
    return Level(faceType, level)->LockRect(lockedRect, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES faceType, UINT level) {
    if (faceType > D3DCUBEMAP_FACE_NEGATIVE_Z || level >= levels_)
        return D3DERR_INVALIDCALL;
    return Level(faceType, level)->UnlockRect();
}

// ---- Buffers

bool BufferStorage::Init(Device* device, UINT size, DWORD usage, D3DPOOL pool) {
    // Sizes of 0 bytes or over 1 GiB (1 << 30 bytes) are refused.
    if (size == 0 || size > (1u << 30)) {
        LogError("buffer size %u refused", size);
        return false;
    }
    device_ = device;
    usage_ = usage;
    pool_ = pool;
    // Every pool keeps a full zero-filled CPU copy. Locks hand out pointers into it.
    memory_.assign(size, 0);
    if (pool != D3DPOOL_SYSTEMMEM && pool != D3DPOOL_SCRATCH) {
        handle_ = device->GetBackend().CreateBuffer(size, (usage & D3DUSAGE_DYNAMIC) != 0);
        if (handle_ == 0) {
            LogError("cannot create a buffer of %u bytes", size);
            return false;
        }
    }
    return true;
}

BufferStorage::~BufferStorage() {
    if (handle_)
        device_->GetBackend().DestroyBuffer(handle_);
}

HRESULT BufferStorage::LockRange(UINT offset, UINT size, void** data, DWORD flags) {
    if (!data)
        return D3DERR_INVALIDCALL;
    UINT total = Size();
    // size > total - offset cannot overflow, unlike offset + size. For example, with total 100,
    // offset 90 and size 20, 20 > 10 is refused.
    if (offset > total || (size != 0 && size > total - offset)) {
        LogError("buffer lock of %u bytes at %u outside %u bytes", size, offset, total);
        *data = nullptr;
        return D3DERR_INVALIDCALL;
    }
    // A size of 0 locks up to the end.
    UINT end = size == 0 ? total : offset + size;
    // The first lock starts a new range. Nested locks widen it to their union. For example, [0,16)
    // then [64,80) sends [0,80).
    if (locks_ == 0) {
        lockBegin_ = offset;
        lockEnd_ = end;
        discard_ = false;
        readOnly_ = true;
    } else {
        lockBegin_ = std::min(lockBegin_, offset);
        lockEnd_ = std::max(lockEnd_, end);
    }
    // Discard counts only on dynamic buffers.
    if ((flags & D3DLOCK_DISCARD) && (usage_ & D3DUSAGE_DYNAMIC))
        discard_ = true;
    // The range stays read-only only if every nested lock was read-only.
    if (!(flags & D3DLOCK_READONLY))
        readOnly_ = false;
    ++locks_;
    *data = memory_.data() + offset;
    return D3D_OK;
}

HRESULT BufferStorage::UnlockRange() {
    if (locks_ == 0)
        return D3DERR_INVALIDCALL;
    // Nothing is sent until the last nested lock ends.
    if (--locks_ > 0)
        return D3D_OK;
    // Only the locked range is sent: after a discard the rest of a buffer is undefined, as in Direct3D.
    if (handle_ && !readOnly_)
        device_->GetBackend().WriteBuffer(handle_, lockBegin_, lockEnd_ - lockBegin_, memory_.data() + lockBegin_,
                                          discard_);
    return D3D_OK;
}

VertexBuffer* VertexBuffer::Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool) {
    VertexBuffer* buffer = new VertexBuffer(device);
    buffer->fvf_ = fvf;
    if (!buffer->Init(device, length, usage, pool)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

std::span<const IID* const> VertexBuffer::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DVertexBuffer9};
    return identifiers;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, usage_, pool_, Size(), fvf_};
    return D3D_OK;
}

IndexBuffer* IndexBuffer::Create(Device* device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    // The format is checked before anything is allocated.
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) {
        LogError("index format %u refused", format);
        return nullptr;
    }
    IndexBuffer* buffer = new IndexBuffer(device);
    buffer->format_ = format;
    if (!buffer->Init(device, length, usage, pool)) {
        buffer->Release();
        return nullptr;
    }
    return buffer;
}

std::span<const IID* const> IndexBuffer::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3DResource9, &IID_IDirect3DIndexBuffer9};
    return identifiers;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {format_, D3DRTYPE_INDEXBUFFER, usage_, pool_, Size()};
    return D3D_OK;
}

// ---- Vertex declarations

VertexDeclaration::VertexDeclaration(Device* device) : device_(device) {
    // Holds the device like every resource, paired with the destructor.
    device_->AddInternalRef();
}
VertexDeclaration::~VertexDeclaration() {
    device_->ReleaseInternalRef();
}

VertexDeclaration* VertexDeclaration::Create(Device* device, const D3DVERTEXELEMENT9* elements) {
    VertexDeclaration* declaration = new VertexDeclaration(device);
    // A layout that fails to build gives null after Release.
    if (!BuildLayout(elements, declaration->layout_)) {
        declaration->Release();
        return nullptr;
    }
    return declaration;
}

VertexDeclaration* VertexDeclaration::CreateFromFvf(Device* device, DWORD fvf) {
    VertexDeclaration* declaration = new VertexDeclaration(device);
    if (!BuildLayoutFromFvf(fvf, declaration->layout_)) {
        declaration->Release();
        return nullptr;
    }
    return declaration;
}

std::span<const IID* const> VertexDeclaration::Identifiers() const {
    static const IID* const identifiers[] = {&IID_IUnknown, &IID_IDirect3DVertexDeclaration9};
    return identifiers;
}

HRESULT VertexDeclaration::GetDevice(IDirect3DDevice9** device) {
    return HandOut<IDirect3DDevice9>(device_, device);
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* numElements) {
    if (!numElements)
        return D3DERR_INVALIDCALL;
    // The count includes the D3DDECL_END terminator. For example, 3 elements report 4.
    UINT count = UINT(layout_.elements.size()) + 1;
    // A null array asks only for the count. Otherwise it must hold count entries.
    if (elements) {
        std::copy(layout_.elements.begin(), layout_.elements.end(), elements);
        elements[count - 1] = D3DDECL_END();
    }
    *numElements = count;
    return D3D_OK;
}

} // namespace D3D9
