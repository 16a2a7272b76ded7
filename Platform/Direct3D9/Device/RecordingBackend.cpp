/*
 * Logs backend calls as RecordedCall entries appended to the public calls vector, and draws
 * nothing. Each method goes through Add, which sets the kind and handle, then fills only the
 * fields that call uses. Create calls hand out handles from one counter. Data passed by pointer is
 * copied into the record: texture rows, buffer bytes, user vertices and the draw's layout. Draws
 * and clears also keep a shared copy of the device state, so a record stays readable after the
 * call returns.
 */
#include "Platform/Direct3D9/Device/RecordingBackend.h"

#include "Platform/Direct3D9/Resources/Formats.h"

#include <cstring>

namespace D3D9 {

using Kind = RecordedCall::Kind;

// Appends a default record and returns a reference to it. The reference is valid only until the
// next emplace_back may reallocate calls, so each method fills its record before returning.
RecordedCall& RecordingBackend::Add(Kind kind, BackendHandle handle) {
    RecordedCall& call = calls.emplace_back();
    call.kind = kind;
    call.handle = handle;
    return call;
}

BackendHandle RecordingBackend::CreateTexture(const TextureDesc& desc) {
    RecordedCall& call = Add(Kind::CreateTexture);
    // Textures and buffers share one counter that starts at 1, so 0 never names a created object.
    // For example, a first texture and then a buffer get 1 and 2.
    call.handle = next_++;
    call.texture = desc;
    return call.handle;
}

void RecordingBackend::DestroyTexture(BackendHandle texture) {
    Add(Kind::DestroyTexture, texture);
}

void RecordingBackend::WriteTexture(const SurfaceTarget& target, const RECT& rect, const void* data, UINT pitch) {
    RecordedCall& call = Add(Kind::WriteTexture, target.texture);
    call.target = target;
    call.rect = rect;
    const FormatInfo* format = FindFormat(target.format);
    // Keeps only the rect's own bytes. RowCount and RowPitch turn the rect's height and width into
    // a row count and bytes per row for the format, and the caller's pitch steps between source
    // rows. For example, if RowPitch gives 64 and pitch is 256, each row contributes 64 bytes and
    // its other 192 are skipped.
    UINT rows = RowCount(*format, UINT(rect.bottom - rect.top));
    UINT rowBytes = RowPitch(*format, UINT(rect.right - rect.left));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (UINT row = 0; row < rows; ++row)
        call.data.insert(call.data.end(), bytes + row * pitch, bytes + row * pitch + rowBytes);
}

bool RecordingBackend::ReadTexture(const SurfaceTarget& target, void* data, UINT pitch) {
    RecordedCall& call = Add(Kind::ReadTexture, target.texture);
    call.target = target;
    // Zeroes the whole destination, pitch times the target height, and reports success, so readers
    // get a defined image without a GPU.
    memset(data, 0, size_t(pitch) * target.height);
    return true;
}

void RecordingBackend::GenerateMipmaps(BackendHandle texture) {
    Add(Kind::GenerateMipmaps, texture);
}

BackendHandle RecordingBackend::CreateBuffer(UINT size, bool dynamic) {
    RecordedCall& call = Add(Kind::CreateBuffer);
    call.handle = next_++;
    call.size = size;
    // The dynamic flag is kept in the discard field, which a CreateBuffer record has no other use
    // for.
    call.discard = dynamic;
    return call.handle;
}

void RecordingBackend::DestroyBuffer(BackendHandle buffer) {
    Add(Kind::DestroyBuffer, buffer);
}

void RecordingBackend::WriteBuffer(BackendHandle buffer, UINT offset, UINT size, const void* data, bool discard) {
    RecordedCall& call = Add(Kind::WriteBuffer, buffer);
    call.offset = offset;
    call.size = size;
    call.discard = discard;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    call.data.assign(bytes, bytes + size);
}

void RecordingBackend::Clear(const ClearCall& clear, const DeviceState& state) {
    RecordedCall& call = Add(Kind::Clear);
    call.clear = clear;
    // Snapshots the state into a shared copy, because the referenced state may change once the
    // call returns.
    call.state = std::make_shared<DeviceState>(state);
}

void RecordingBackend::Draw(const DrawCall& draw, const DeviceState& state) {
    RecordedCall& call = Add(Kind::Draw);
    call.draw = draw;
    // Copies the layout by value and clears the pointer, so the record keeps no pointer into the
    // caller's objects.
    call.layout = *draw.layout;
    call.draw.layout = nullptr;
    // For a draw from memory, userVertexBytes bytes of vertices are copied into data. Both user
    // pointers are then cleared so the record holds no pointer to the caller's memory.
    if (draw.userVertices) {
        const uint8_t* bytes = static_cast<const uint8_t*>(draw.userVertices);
        call.data.assign(bytes, bytes + draw.userVertexBytes);
        call.draw.userVertices = nullptr;
        call.draw.userIndices = nullptr;
    }
    call.state = std::make_shared<DeviceState>(state);
}

// Keeps both surfaces and rectangles; the filter is not recorded.
void RecordingBackend::Copy(const SurfaceTarget& source, const RECT& sourceRect, const SurfaceTarget& dest,
                            const RECT& destRect, D3DTEXTUREFILTERTYPE filter) {
    RecordedCall& call = Add(Kind::Copy);
    call.source = source;
    call.sourceRect = sourceRect;
    call.target = dest;
    call.rect = destRect;
}

void RecordingBackend::Fill(const SurfaceTarget& target, const RECT& rect, D3DCOLOR color) {
    RecordedCall& call = Add(Kind::Fill);
    call.target = target;
    call.rect = rect;
    call.color = color;
}

// Keeps the image, its source rect and the interval; the window and destination rect are not
// recorded.
void RecordingBackend::Present(const SurfaceTarget& image, const RECT& sourceRect, SDL_Window* window,
                               const RECT* destRect, UINT presentationInterval) {
    RecordedCall& call = Add(Kind::Present);
    call.source = image;
    call.sourceRect = sourceRect;
    call.interval = presentationInterval;
}

// Scans the whole log in order. The returned pointers point into calls and stay valid only while
// no later call grows the vector.
std::vector<const RecordedCall*> RecordingBackend::Calls(Kind kind) const {
    std::vector<const RecordedCall*> result;
    for (const RecordedCall& call : calls)
        if (call.kind == kind)
            result.push_back(&call);
    return result;
}

} // namespace D3D9
