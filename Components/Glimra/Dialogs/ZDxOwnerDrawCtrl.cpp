// The owner-draw control: a picture in a dynamic texture of the control's size that a callback fills.
#include "Components/Glimra/Dialogs/ZDxPictureControls.h"
#include "Components/Glimra/Dialogs/ZDxDialog.h"

ZDxOwnerDrawCtrl::ZDxOwnerDrawCtrl(ZDxDialog* dialog, const char16_t* id) : ZDxStatic(dialog, id) {
    // Empties the toolkit static's text; the picture is drawn from the control's own texture.
    SetStaticText(u"");
}

ZDxOwnerDrawCtrl::~ZDxOwnerDrawCtrl() {
    ReleaseSurface();
}

// Unlocks before releasing; the destructor, a lost device and re-creation all go through here.
void ZDxOwnerDrawCtrl::ReleaseSurface() {
    if (m_pSurface) {
        UnlockSurface();
        m_pSurface->Release();
        m_pSurface = nullptr;
    }
}

void ZDxOwnerDrawCtrl::SetCallback(ZDxOwnerDrawCallback callback, void* context) {
    m_pCallback = callback;
    m_pCallbackContext = context;
}

void* ZDxOwnerDrawCtrl::LockSurface(int& width, int& height, int& pitch) {
    width = height = pitch = 0;
    // m_bLocked refuses a second lock until UnlockSurface; discard is allowed because the texture
    // is made dynamic.
    if (!m_pSurface || m_bLocked)
        return nullptr;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(m_pSurface->GetLevelDesc(0, &desc)) ||
        FAILED(m_pSurface->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD)))
        return nullptr;
    m_bLocked = true;
    width = static_cast<int>(desc.Width);
    height = static_cast<int>(desc.Height);
    pitch = locked.Pitch;
    return locked.pBits;
}

void ZDxOwnerDrawCtrl::UnlockSurface() {
    if (m_bLocked && m_pSurface)
        m_pSurface->UnlockRect(0);
    m_bLocked = false;
}

void ZDxOwnerDrawCtrl::OnUpdateSurface() {
    if (m_pCallback)
        m_pCallback(this, m_pCallbackContext);
}

void ZDxOwnerDrawCtrl::OnLostDevice() {
    ReleaseSurface();
}

// A dynamic default-pool texture does not survive a lost device, hence OnLostDevice releases it
// and Render remakes it; the callback fills each new texture at once.
HRESULT ZDxOwnerDrawCtrl::ReCreateTexture(IDirect3DDevice9* device, int width, int height) {
    ReleaseSurface();
    const HRESULT result =
        device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8,
                              D3DPOOL_DEFAULT, &m_pSurface, nullptr);
    if (FAILED(result)) {
        m_pSurface = nullptr;
        return result;
    }
    OnUpdateSurface();
    return S_OK;
}

void ZDxOwnerDrawCtrl::Render(IDirect3DDevice9* device, float) {
    // Nothing for an empty or negative size or without a device.
    if (m_Width <= 0 || m_Height <= 0 || !device)
        return;
    D3DSURFACE_DESC desc{};
    // Compared against whatever texture is held, including one a callback put in; after a resize
    // from 64x32 to 80x32 the texture is remade at 80x32 and refilled.
    const bool sameSize = m_pSurface && SUCCEEDED(m_pSurface->GetLevelDesc(0, &desc)) &&
                          desc.Width == static_cast<UINT>(m_Width) && desc.Height == static_cast<UINT>(m_Height);
    if (!sameSize && FAILED(ReCreateTexture(device, m_Width, m_Height)))
        return;
    if (m_pSurface)
        m_pDialog->DrawTexture(m_pSurface, m_X, m_Y, m_Width, m_Height);
}
