// What the animation control needs of a video player: open a file onto a texture of the device, run, stop, seek,
// set the rate and read the duration and position in seconds. The program that owns the video texture player
// registers a factory; without one the animation control plays nothing.
#pragma once

#include "Platform/Direct3D9/D3D9.h"

#include <memory>

class ZDxVideoPlayer {
public:
    virtual ~ZDxVideoPlayer() = default;
    // 0 when the video plays onto a texture of the device; `audio` plays its sound too.
    [[nodiscard]] virtual HRESULT Open(IDirect3DDevice9* device, const char16_t* path, bool audio) = 0;
    virtual void Run() = 0;
    virtual void Stop() = 0;
    virtual double GetDuration() const = 0;
    virtual double GetCurrentPosition() const = 0;
    virtual void SetCurrentPosition(double seconds) = 0;
    virtual void SetRate(double rate) = 0;
    // Rows bottom-up: drawing flips it.
    virtual IDirect3DTexture9* GetTexture() const = 0;
};

using ZDxVideoPlayerFactory = std::unique_ptr<ZDxVideoPlayer> (*)();

// Null takes the factory away.
void GlimraSetVideoPlayerFactory(ZDxVideoPlayerFactory factory);
// A new player, or null without a factory.
std::unique_ptr<ZDxVideoPlayer> GlimraMakeVideoPlayer();
