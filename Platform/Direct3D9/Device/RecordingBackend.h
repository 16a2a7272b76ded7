// A backend that draws nothing and keeps every call it receives, with the device state of each draw and
// clear, so tests can check what the device sends without a GPU.
#pragma once

#include "Platform/Direct3D9/Device/Backend.h"

#include <memory>
#include <vector>

namespace D3D9 {

struct RecordedCall {
    enum class Kind {
        CreateTexture,
        DestroyTexture,
        WriteTexture,
        ReadTexture,
        GenerateMipmaps,
        CreateBuffer,
        DestroyBuffer,
        WriteBuffer,
        Clear,
        Draw,
        Copy,
        Fill,
        Present,
    };
    Kind kind = Kind::Draw;
    BackendHandle handle = 0;
    TextureDesc texture;
    SurfaceTarget target;
    SurfaceTarget source;
    RECT rect{};
    RECT sourceRect{};
    UINT offset = 0;
    UINT size = 0;
    bool discard = false;
    D3DCOLOR color = 0;
    UINT interval = 0;
    std::vector<uint8_t> data; // bytes written, or the vertices of a draw from memory
    DrawCall draw;
    VertexLayout layout;
    ClearCall clear;
    std::shared_ptr<DeviceState> state; // of draws and clears
};

class RecordingBackend final : public Backend {
public:
    bool Open(SDL_Window* window) override { return true; }
    BackendHandle CreateTexture(const TextureDesc& desc) override;
    void DestroyTexture(BackendHandle texture) override;
    void WriteTexture(const SurfaceTarget& target, const RECT& rect, const void* data, UINT pitch) override;
    bool ReadTexture(const SurfaceTarget& target, void* data, UINT pitch) override;
    void GenerateMipmaps(BackendHandle texture) override;
    BackendHandle CreateBuffer(UINT size, bool dynamic) override;
    void DestroyBuffer(BackendHandle buffer) override;
    void WriteBuffer(BackendHandle buffer, UINT offset, UINT size, const void* data, bool discard) override;
    void Clear(const ClearCall& call, const DeviceState& state) override;
    void Draw(const DrawCall& call, const DeviceState& state) override;
    void Copy(const SurfaceTarget& source, const RECT& sourceRect, const SurfaceTarget& dest, const RECT& destRect,
              D3DTEXTUREFILTERTYPE filter) override;
    void Fill(const SurfaceTarget& target, const RECT& rect, D3DCOLOR color) override;
    void Present(const SurfaceTarget& image, const RECT& sourceRect, SDL_Window* window, const RECT* destRect,
                 UINT presentationInterval) override;

    // The recorded calls of one kind, in order.
    std::vector<const RecordedCall*> Calls(RecordedCall::Kind kind) const;
    std::vector<RecordedCall> calls;

private:
    RecordedCall& Add(RecordedCall::Kind kind, BackendHandle handle = 0);
    BackendHandle next_ = 1;
};

} // namespace D3D9
