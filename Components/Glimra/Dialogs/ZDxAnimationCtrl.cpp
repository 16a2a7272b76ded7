// The animation control: a video played onto a texture by the registered video player.
#include "Components/Glimra/Dialogs/ZDxPictureControls.h"
#include "Components/Glimra/Dialogs/ZDxDialog.h"

namespace {

// A position that stops just short of the duration still counts as the end of a looping video,
// within this margin in seconds.
constexpr double kLoopMargin = 0.01;
// This stays null until GlimraSetVideoPlayerFactory is called. Without a factory,
// GlimraMakeVideoPlayer gives null and loading returns E_FAIL.
ZDxVideoPlayerFactory s_playerFactory = nullptr;

} // namespace

void GlimraSetVideoPlayerFactory(ZDxVideoPlayerFactory factory) {
    s_playerFactory = factory;
}

std::unique_ptr<ZDxVideoPlayer> GlimraMakeVideoPlayer() {
    return s_playerFactory ? s_playerFactory() : nullptr;
}

ZDxAnimationCtrl::ZDxAnimationCtrl(ZDxDialog* dialog, const char16_t* id) : ZDxStatic(dialog, id) {
    SetStaticText(u"");
    // instanceCount counts live controls. The destructor undoes this increment.
    ++instanceCount;
}

ZDxAnimationCtrl::~ZDxAnimationCtrl() {
    --instanceCount;
}

void ZDxAnimationCtrl::Clear() {
    m_pPlayer.reset();
}

HRESULT ZDxAnimationCtrl::LoadAnimation(const char16_t* path) {
    // The old player is released first, so it is gone even if the new load fails or has to wait
    // for a device. The new video starts stopped until Play is called.
    Clear();
    m_strPath = path;
    m_bPlaying = false;
    return LoadAnimIfRequiredAndPossible();
}

HRESULT ZDxAnimationCtrl::LoadAnimIfRequiredAndPossible() {
    IDirect3DDevice9* device = m_pDialog->GetDirectXDevice();
    // With no path or no device the load is put off and still answers S_OK. OnResetDevice calls
    // this again once a device exists.
    if (m_strPath.empty() || !device)
        return S_OK;
    std::unique_ptr<ZDxVideoPlayer> player = GlimraMakeVideoPlayer();
    if (!player)
        return E_FAIL;
    if (const HRESULT result = player->Open(device, m_strPath.c_str(), true); FAILED(result))
        return result;
    // m_pPlayer is replaced only after Open succeeds.
    m_pPlayer = std::move(player);
    // The remembered state is applied, so a Play issued before the load took place takes effect
    // now.
    if (m_bPlaying)
        m_pPlayer->Run();
    else
        m_pPlayer->Stop();
    return S_OK;
}

void ZDxAnimationCtrl::Play() {
    // The flag is set even without a player, so a later load starts running.
    m_bPlaying = true;
    if (m_pPlayer)
        m_pPlayer->Run();
}

void ZDxAnimationCtrl::Stop() {
    m_bPlaying = false;
    if (m_pPlayer)
        m_pPlayer->Stop();
}

float ZDxAnimationCtrl::GetDuration() const {
    return m_pPlayer ? static_cast<float>(m_pPlayer->GetDuration()) : 0.0f;
}

float ZDxAnimationCtrl::GetTickCount() const {
    return m_pPlayer ? static_cast<float>(m_pPlayer->GetCurrentPosition()) : 0.0f;
}

void ZDxAnimationCtrl::SetCurrentTime(float seconds) {
    if (m_pPlayer)
        m_pPlayer->SetCurrentPosition(seconds);
}

void ZDxAnimationCtrl::SetPlaySpeed(float rate) {
    if (m_pPlayer)
        m_pPlayer->SetRate(rate);
}

HRESULT ZDxAnimationCtrl::OnResetDevice(IDirect3DDevice9*, const D3DSURFACE_DESC*) {
    const HRESULT result = LoadAnimIfRequiredAndPossible();
    return FAILED(result) ? result : S_OK;
}

void ZDxAnimationCtrl::Render(IDirect3DDevice9*, float) {
    if (!m_pPlayer || !IsVisible())
        return;
    // Looping only rewinds while the video is playing.
    if (m_bPlaying && m_bLoop && m_pPlayer->GetCurrentPosition() >= m_pPlayer->GetDuration() - kLoopMargin)
        m_pPlayer->SetCurrentPosition(0.0);
    IDirect3DTexture9* texture = m_pPlayer->GetTexture();
    if (!texture)
        return;
    D3DSURFACE_DESC desc{};
    // The size of the texture's top level gives the source rectangle drawn into the control's
    // bounds.
    if (FAILED(texture->GetLevelDesc(0, &desc)))
        return;
    m_pDialog->DrawTexture(texture, 0, 0, static_cast<int>(desc.Width), -static_cast<int>(desc.Height), m_X, m_Y,
                           m_Width, m_Height);
}
