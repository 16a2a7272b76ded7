// The device's drawing calls: scenes, clears, draws from buffers and memory, copies between surfaces.
#include "Platform/Direct3D9/Device/Device.h"

#include "Platform/Direct3D9/Device/SwapChain.h"
#include "Platform/Direct3D9/Log.h"

#include <algorithm>
#include <cstring>

namespace D3D9 {
namespace {

// Vertices (or indices) that primitiveCount primitives of the type take; 0 for an unknown type.
UINT ElementsFor(D3DPRIMITIVETYPE type, UINT primitiveCount) {
    // Examples: 10 triangles in a list need 30 elements, 10 in a strip or fan need 12, 5 lines in
    // a strip need 6, and 4 points need 4. Draw applies its kMaxPrimitives cap before calling
    // this, so 0x00FFFFFF * 3 = 50331645 fits in a UINT.
    switch (type) {
    case D3DPT_POINTLIST:
        return primitiveCount;
    case D3DPT_LINELIST:
        return primitiveCount * 2;
    case D3DPT_LINESTRIP:
        return primitiveCount + 1;
    case D3DPT_TRIANGLELIST:
        return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitiveCount + 2;
    default:
        return 0;
    }
}

// Bytes one vertex of the layout takes in a stream.
UINT StreamVertexBytes(const VertexLayout& layout, UINT stream) {
    // Takes the end of the furthest element in the stream. Elements at offset 0 of 12 bytes and at
    // offset 12 of 4 bytes give 16. A stream that no element uses gives 0.
    UINT end = 0;
    for (const D3DVERTEXELEMENT9& e : layout.elements)
        if (e.Stream == stream)
            end = std::max(end, UINT(e.Offset) + DeclTypeBytes(e.Type));
    return end;
}

// The most primitives one draw takes (the count the capabilities report).
constexpr UINT kMaxPrimitives = 0x00FFFFFF;
// The most bytes one draw from memory copies.
constexpr uint64_t kMaxUserBytes = uint64_t(1) << 30;

// Right and bottom are exclusive. The rectangle must be non-empty and lie inside the surface. On a
// 256x256 surface, {0,0,256,256} passes, while {0,0,0,10} (empty) and {0,0,257,10} (too wide)
// fail.
bool ValidRect(const RECT& r, const D3DSURFACE_DESC& desc) {
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= LONG(desc.Width) &&
           r.bottom <= LONG(desc.Height);
}

} // namespace

HRESULT Device::BeginScene() {
    if (inScene_) {
        LogError("BeginScene inside a scene");
        return D3DERR_INVALIDCALL;
    }
    inScene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene() {
    if (!inScene_) {
        LogError("EndScene without BeginScene");
        return D3DERR_INVALIDCALL;
    }
    inScene_ = false;
    return D3D_OK;
}

// Refuses unknown flag bits, and a positive count with a null rectangle array.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
    if ((flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) || (count > 0 && !rects)) {
        LogError("Clear with flags 0x%x and %u rectangles refused", flags, count);
        return D3DERR_INVALIDCALL;
    }
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !state_.depthStencil) {
        LogError("Clear of depth or stencil without a depth-stencil surface");
        return D3DERR_INVALIDCALL;
    }
    // The previous check guarantees a depth-stencil surface here, so it can be dereferenced to ask
    // whether its format has stencil bits.
    if ((flags & D3DCLEAR_STENCIL) && !state_.depthStencil->Format().stencil) {
        LogError("Clear of stencil on %s", FormatName(state_.depthStencil->Desc().Format));
        return D3DERR_INVALIDCALL;
    }
    FlushDeferredUploads();
    ClearCall call;
    // With a count of 0 the rectangle list stays empty.
    if (count > 0)
        call.rects.assign(rects, rects + count);
    call.flags = flags;
    call.color = color;
    // The depth value is clamped to [0,1], so a z of 1.5 clears to 1.0 and -0.2 clears to 0.0.
    call.z = std::clamp(z, 0.0f, 1.0f);
    call.stencil = stencil;
    backend_->Clear(call, state_);
    return D3D_OK;
}

HRESULT Device::Draw(DrawCall& call, const char* what) {
    if (!state_.declaration) {
        LogError("%s without a vertex declaration or FVF", what);
        return D3DERR_INVALIDCALL;
    }
    // Counts above the cap skip ElementsFor and become 0. So do unknown types, which lets a single
    // test below refuse both.
    call.vertexCount = call.primitiveCount <= kMaxPrimitives ? ElementsFor(call.type, call.primitiveCount) : 0;
    if (call.vertexCount == 0) {
        LogError("%s of primitive type %u with %u primitives refused", what, call.type, call.primitiveCount);
        return D3DERR_INVALIDCALL;
    }
    // Points into the bound declaration, so it stays valid only while that declaration stays bound
    // during the call.
    call.layout = &state_.declaration->Layout();
    FlushDeferredUploads();
    // Draws from memory bring their own vertices, so the bound vertex buffers are not checked for
    // them.
    if (!call.userVertices) {
        // For indexed draws the first vertex read is baseVertex + minIndex, clamped at 0. A base
        // of 10 and a minimum of 2 give 12, and a base of -4 and a minimum of 2 give 0. The count
        // is numVertices. Non-indexed draws use startVertex and vertexCount.
        UINT first = call.indexed ? UINT(std::max(0, call.baseVertex + INT(call.minIndex))) : call.startVertex;
        UINT count = call.indexed ? call.numVertices : call.vertexCount;
        // Every element's stream must have a buffer bound. A stream used by several elements is
        // checked once for each of them.
        for (const D3DVERTEXELEMENT9& e : call.layout->elements) {
            const StreamSource& stream = state_.streams[e.Stream];
            if (!stream.buffer) {
                LogError("%s: stream %u has no vertex buffer", what, e.Stream);
                return D3DERR_INVALIDCALL;
            }
            // End of the last vertex read. With offset 0, first 0, count 3, stride 16 and 16
            // vertex bytes, the end is 0 + 2 * 16 + 16 = 48, which fits a 48-byte buffer. A count
            // of 0 skips the test.
            uint64_t end = uint64_t(stream.offset) + uint64_t(first + count - (count ? 1 : 0)) * stream.stride +
                           StreamVertexBytes(*call.layout, e.Stream);
            if (count > 0 && end > stream.buffer->Size()) {
                LogError("%s reads past the end of the vertex buffer of stream %u", what, e.Stream);
                return D3DERR_INVALIDCALL;
            }
        }
    }
    if (call.indexed && !call.userIndices) {
        if (!state_.indices) {
            LogError("%s without an index buffer", what);
            return D3DERR_INVALIDCALL;
        }
        UINT indexBytes = state_.indices->IndexFormat() == D3DFMT_INDEX32 ? 4 : 2;
        // Checks that the indices read fit in the buffer. For 100 list triangles from index 0 in
        // 16-bit format, (0 + 300) * 2 = 600 bytes must fit.
        if ((uint64_t(call.startIndex) + call.vertexCount) * indexBytes > state_.indices->Size()) {
            LogError("%s reads past the end of the index buffer", what);
            return D3DERR_INVALIDCALL;
        }
    }
    backend_->Draw(call, state_);
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount) {
    DrawCall call;
    call.type = primitiveType;
    call.primitiveCount = primitiveCount;
    call.startVertex = startVertex;
    return Draw(call, "DrawPrimitive");
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE primitiveType, INT baseVertexIndex, UINT minVertexIndex,
                                     UINT numVertices, UINT startIndex, UINT primitiveCount) {
    DrawCall call;
    call.type = primitiveType;
    call.primitiveCount = primitiveCount;
    call.indexed = true;
    call.baseVertex = baseVertexIndex;
    call.minIndex = minVertexIndex;
    call.numVertices = numVertices;
    call.startIndex = startIndex;
    return Draw(call, "DrawIndexedPrimitive");
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount, const void* vertexStreamZeroData,
                                UINT vertexStreamZeroStride) {
    // The count is capped before ElementsFor so the product cannot overflow. For example, 100
    // triangles at stride 32 give 300 * 32 = 9600 bytes. An unknown type gives 0 bytes here and is
    // refused later by Draw.
    uint64_t bytes =
        uint64_t(ElementsFor(primitiveType, std::min(primitiveCount, kMaxPrimitives))) * vertexStreamZeroStride;
    if (!vertexStreamZeroData || vertexStreamZeroStride == 0 || bytes > kMaxUserBytes) {
        LogError("DrawPrimitiveUP of %u primitives with stride %u refused", primitiveCount, vertexStreamZeroStride);
        return D3DERR_INVALIDCALL;
    }
    DrawCall call;
    call.type = primitiveType;
    call.primitiveCount = primitiveCount;
    call.userVertices = vertexStreamZeroData;
    call.userStride = vertexStreamZeroStride;
    call.userVertexBytes = UINT(bytes);
    HRESULT hr = Draw(call, "DrawPrimitiveUP");
    // Stream 0 is unbound after the draw whatever the result, as the standard behaviour of
    // DrawPrimitiveUP requires.
    SetStreamSource(0, nullptr, 0, 0);
    return hr;
}

HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT minVertexIndex, UINT numVertices,
                                       UINT primitiveCount, const void* indexData, D3DFORMAT indexDataFormat,
                                       const void* vertexStreamZeroData, UINT vertexStreamZeroStride) {
    // Covers vertices 0 through minVertexIndex + numVertices - 1. A minimum of 0, 4 vertices and
    // stride 24 give 96 bytes.
    uint64_t bytes = (uint64_t(minVertexIndex) + numVertices) * vertexStreamZeroStride;
    if (!indexData || !vertexStreamZeroData || vertexStreamZeroStride == 0 || bytes > kMaxUserBytes ||
        (indexDataFormat != D3DFMT_INDEX16 && indexDataFormat != D3DFMT_INDEX32)) {
        LogError("DrawIndexedPrimitiveUP of %u vertices with stride %u refused", numVertices, vertexStreamZeroStride);
        return D3DERR_INVALIDCALL;
    }
    DrawCall call;
    call.type = primitiveType;
    call.primitiveCount = primitiveCount;
    call.indexed = true;
    call.minIndex = minVertexIndex;
    call.numVertices = numVertices;
    call.userVertices = vertexStreamZeroData;
    call.userStride = vertexStreamZeroStride;
    call.userVertexBytes = UINT(bytes);
    call.userIndices = indexData;
    call.userIndexFormat = indexDataFormat;
    HRESULT hr = Draw(call, "DrawIndexedPrimitiveUP");
    // Both stream 0 and the index binding are cleared after the draw, whatever its result.
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    return hr;
}

HRESULT Device::StretchRect(IDirect3DSurface9* sourceSurface, const RECT* sourceRect, IDirect3DSurface9* destSurface,
                            const RECT* destRect, D3DTEXTUREFILTERTYPE filter) {
    if (!sourceSurface || !destSurface)
        return D3DERR_INVALIDCALL;
    Surface* source = static_cast<Surface*>(sourceSurface);
    Surface* dest = static_cast<Surface*>(destSurface);
    const D3DSURFACE_DESC& from = source->Desc();
    const D3DSURFACE_DESC& to = dest->Desc();
    RECT s = sourceRect ? *sourceRect : RECT{0, 0, LONG(from.Width), LONG(from.Height)};
    RECT d = destRect ? *destRect : RECT{0, 0, LONG(to.Width), LONG(to.Height)};
    bool depth = source->Format().depth || dest->Format().depth;
    // Both surfaces must be default-pool, hold an image and be uncompressed. Depth copies need
    // equal formats and whole surfaces, so passing any rectangle refuses them. Colour copies need
    // a render-target destination. Filters above linear are refused.
    if (!source->HasImage() || !dest->HasImage() || from.Pool != D3DPOOL_DEFAULT || to.Pool != D3DPOOL_DEFAULT ||
        !ValidRect(s, from) || !ValidRect(d, to) || source->Format().compressed || dest->Format().compressed ||
        (depth && (from.Format != to.Format || sourceRect || destRect)) ||
        (!depth && !(to.Usage & D3DUSAGE_RENDERTARGET)) || filter > D3DTEXF_LINEAR) {
        LogError("StretchRect from %s to %s refused", FormatName(from.Format), FormatName(to.Format));
        return D3DERR_INVALIDCALL;
    }
    // Queued uploads go first, so the copy sees any surface unlocked on another thread.
    FlushDeferredUploads();
    backend_->Copy(source->Target(), s, dest->Target(), d, filter);
    return D3D_OK;
}

HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
    if (!surface)
        return D3DERR_INVALIDCALL;
    Surface* target = static_cast<Surface*>(surface);
    const D3DSURFACE_DESC& desc = target->Desc();
    RECT r = rect ? *rect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
    // Only default-pool, uncompressed colour surfaces with an image can be filled, within a valid
    // rectangle.
    if (!target->HasImage() || desc.Pool != D3DPOOL_DEFAULT || target->Format().depth || target->Format().compressed ||
        !ValidRect(r, desc)) {
        LogError("ColorFill of a %s surface refused", FormatName(desc.Format));
        return D3DERR_INVALIDCALL;
    }
    backend_->Fill(target->Target(), r, color);
    return D3D_OK;
}

HRESULT Device::UpdateSurface(IDirect3DSurface9* sourceSurface, const RECT* sourceRect,
                              IDirect3DSurface9* destinationSurface, const POINT* destPoint) {
    if (!sourceSurface || !destinationSurface)
        return D3DERR_INVALIDCALL;
    Surface* source = static_cast<Surface*>(sourceSurface);
    Surface* dest = static_cast<Surface*>(destinationSurface);
    const D3DSURFACE_DESC& from = source->Desc();
    const D3DSURFACE_DESC& to = dest->Desc();
    RECT s = sourceRect ? *sourceRect : RECT{0, 0, LONG(from.Width), LONG(from.Height)};
    POINT p = destPoint ? *destPoint : POINT{0, 0};
    // The destination has the source's size placed at the point. A source of {4,8,12,16} at point
    // {0,0} gives {0,0,8,8}.
    RECT d{p.x, p.y, p.x + (s.right - s.left), p.y + (s.bottom - s.top)};
    // Compressed formats work in 4x4 blocks, so every corner coordinate must be a multiple of 4.
    // An uncompressed block of 1 accepts any coordinate.
    UINT block = source->Format().compressed ? 4 : 1;
    if (from.Pool != D3DPOOL_SYSTEMMEM || to.Pool != D3DPOOL_DEFAULT || from.Format != to.Format ||
        source->Format().depth || !ValidRect(s, from) || !ValidRect(d, to) || s.left % block || s.top % block ||
        d.left % block || d.top % block) {
        LogError("UpdateSurface from %s to %s refused", FormatName(from.Format), FormatName(to.Format));
        return D3DERR_INVALIDCALL;
    }
    const FormatInfo& format = source->Format();
    std::vector<uint8_t>& in = source->Memory();
    std::vector<uint8_t>& out = dest->Memory();
    // RowCount and RowPitch give the rows and bytes to copy for the rectangle's height and width
    // in this format.
    UINT rows = RowCount(format, UINT(s.bottom - s.top));
    UINT rowBytes = RowPitch(format, UINT(s.right - s.left));
    // Each row lands at (top / block + row) * pitch + left / block * blockBytes. With a block of 4
    // and a left of 8, the copy starts two blocks into the row.
    for (UINT row = 0; row < rows; ++row)
        memcpy(out.data() + (UINT(d.top) / block + row) * dest->Pitch() + UINT(d.left) / block * format.blockBytes,
               in.data() + (UINT(s.top) / block + row) * source->Pitch() + UINT(s.left) / block * format.blockBytes,
               rowBytes);
    // The whole destination memory is uploaded, not only the rectangle that was copied.
    dest->UploadAll();
    return D3D_OK;
}

HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* sourceTexture, IDirect3DBaseTexture9* destinationTexture) {
    TextureBase* source = TextureOf(sourceTexture);
    TextureBase* dest = TextureOf(destinationTexture);
    // The textures must match in type, format and top-level size, with a system-memory source and
    // a default-pool destination.
    if (!source || !dest || source->Type() != dest->Type() || source->Format() != dest->Format() ||
        source->Pool() != D3DPOOL_SYSTEMMEM || dest->Pool() != D3DPOOL_DEFAULT ||
        source->Level(0, 0)->Desc().Width != dest->Level(0, 0)->Desc().Width ||
        source->Level(0, 0)->Desc().Height != dest->Level(0, 0)->Desc().Height) {
        LogError("UpdateTexture refused");
        return D3DERR_INVALIDCALL;
    }
    bool autoGen = (dest->Usage() & D3DUSAGE_AUTOGENMIPMAP) != 0;
    // With automatic mipmaps only level 0 is copied. Otherwise the shared levels are copied: 9
    // source levels and 5 destination levels copy 5.
    UINT levels = autoGen ? 1 : std::min(source->Levels(), dest->Levels());
    for (UINT face = 0; face < source->Faces(); ++face) {
        for (UINT level = 0; level < levels; ++level) {
            Surface* to = dest->Level(face, level);
            // Assigning the vector replaces the destination level's memory outright with the
            // source's bytes.
            to->Memory() = source->Level(face, level)->Memory();
            to->UploadAll();
        }
    }
    // After the copy of level 0, the texture is told through LevelZeroChanged.
    if (autoGen)
        dest->LevelZeroChanged();
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) {
    if (!renderTarget || !destSurface)
        return D3DERR_INVALIDCALL;
    Surface* source = static_cast<Surface*>(renderTarget);
    Surface* dest = static_cast<Surface*>(destSurface);
    // Only the render-target usage and an equal format are checked here. The read itself is done
    // by ReadSurfaceInto.
    if (!(source->Desc().Usage & D3DUSAGE_RENDERTARGET) || dest->Desc().Format != source->Desc().Format) {
        LogError("GetRenderTargetData needs a render target and a system-memory surface of its format");
        return D3DERR_INVALIDCALL;
    }
    return ReadSurfaceInto(this, *source, *dest);
}

HRESULT Device::GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destSurface) {
    // Only swap chain 0 exists.
    if (swapChain != 0)
        return D3DERR_INVALIDCALL;
    return swapChain_->GetFrontBufferData(destSurface);
}

} // namespace D3D9
