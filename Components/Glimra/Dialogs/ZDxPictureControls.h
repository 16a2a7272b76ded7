// The two kinds that draw a texture of their own over a toolkit static: the animation control, which plays a video
// onto a texture through the registered video player, and the owner-draw control, whose picture a callback fills.
#pragma once

#include "Components/Glimra/Dialogs/ZDxControls.h"
#include "Components/Glimra/Dialogs/ZDxVideoPlayer.h"

#include <memory>

class ZDxAnimationCtrl : public ZDxStatic {
public:
    ZDxAnimationCtrl(ZDxDialog* dialog, const char16_t* id);
    ~ZDxAnimationCtrl() override;

    // The video file name as the dialog file stores it.
    void SetText(const char16_t* text) override { m_strText = text; }
    const char16_t* GetText() override { return m_strText.c_str(); }
    const char16_t* GetType() const override { return u"ZDX_ANIMATIONCTRL"; }

    // Forgets any player, keeps the path and opens it when the dialog has a device.
    [[nodiscard]] HRESULT LoadAnimation(const char16_t* path);
    void Play();
    void Stop();
    bool IsPlaying() const { return m_bPlaying; }
    void SetLoop(bool loop) { m_bLoop = loop; }
    bool GetLoop() const { return m_bLoop; }
    // Seconds; 0 or nothing without a player.
    float GetDuration() const;
    float GetTickCount() const;
    void SetCurrentTime(float seconds);
    void SetPlaySpeed(float rate);
    bool HasAnimation() const { return !m_strPath.empty(); }

    HRESULT OnResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer) override;
    void OnLostDevice() override { Clear(); }
    // The video's texture over the control, flipped upright; a looping video restarts near its end.
    void Render(IDirect3DDevice9* device, float elapsedTime) override;
    bool DrawsOwnTexture() const override { return true; }

    static inline int instanceCount = 0;

protected:
    void Clear();
    HRESULT LoadAnimIfRequiredAndPossible();

private:
    CStdStrW m_strText;
    std::unique_ptr<ZDxVideoPlayer> m_pPlayer;
    CStdStrW m_strPath;
    bool m_bLoop = true;
    bool m_bPlaying = false;
};

class ZDxOwnerDrawCtrl;
using ZDxOwnerDrawCallback = void (*)(ZDxOwnerDrawCtrl* control, void* context);

class ZDxOwnerDrawCtrl : public ZDxStatic {
public:
    ZDxOwnerDrawCtrl(ZDxDialog* dialog, const char16_t* id);
    ~ZDxOwnerDrawCtrl() override;

    // The picture file name as the dialog file stores it.
    void SetText(const char16_t* text) override { m_strText = text; }
    const char16_t* GetText() override { return m_strText.c_str(); }
    const char16_t* GetType() const override { return u"ZDX_OWNERDRAWCTRL"; }

    void SetCallback(ZDxOwnerDrawCallback callback, void* context);
    // The address of the surface pointer: a callback may put a texture of its own there.
    IDirect3DTexture9** GetSurface() { return &m_pSurface; }
    // Level 0 locked with discard: its pixels, or null and zeros when there is no surface or it is locked already.
    void* LockSurface(int& width, int& height, int& pitch);
    void UnlockSurface();
    // Runs the callback.
    virtual void OnUpdateSurface();

    void OnLostDevice() override;
    // Makes the surface at the control's size when it has none or another size, then draws it over the control.
    void Render(IDirect3DDevice9* device, float elapsedTime) override;
    bool DrawsOwnTexture() const override { return true; }

private:
    HRESULT ReCreateTexture(IDirect3DDevice9* device, int width, int height);
    void ReleaseSurface();

    IDirect3DTexture9* m_pSurface = nullptr;
    ZDxOwnerDrawCallback m_pCallback = nullptr;
    void* m_pCallbackContext = nullptr;
    bool m_bLocked = false;
    CStdStrW m_strText;
};
