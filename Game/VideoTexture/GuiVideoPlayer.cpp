#include "Game/VideoTexture/GuiVideoPlayer.h"

#include "Game/VideoTexture/VideoTexturePlayer.h"

namespace {

class GuiVideoPlayer final : public ZDxVideoPlayer {
public:
    HRESULT Open(IDirect3DDevice9* device, const char16_t* path, bool audio) override {
        return player_.Open(device, path, audio);
    }
    void Run() override { player_.Run(); }
    void Stop() override { player_.Stop(); }
    double GetDuration() const override { return player_.GetDuration(); }
    double GetCurrentPosition() const override { return player_.GetCurrentPosition(); }
    void SetCurrentPosition(double seconds) override { player_.SetCurrentPosition(seconds); }
    void SetRate(double rate) override { player_.SetRate(rate); }
    IDirect3DTexture9* GetTexture() const override { return player_.GetTexture(); }

private:
    VideoTexturePlayer player_{VideoTextureVariant::Gui};
};

} // namespace

std::unique_ptr<ZDxVideoPlayer> MakeGuiVideoPlayer() {
    return std::make_unique<GuiVideoPlayer>();
}
