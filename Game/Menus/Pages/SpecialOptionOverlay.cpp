/*
 * Draws the reload wipe for one button. WedgesLeft turns elapsed and total time into a wedge
 * count, Fan builds the ring of vertices around a screen centre, and Draw renders the first that
 * many wedges of that ring as a triangle fan.
 */
#include "Game/Menus/Pages/SpecialOptionOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Rim points lie on a square 48 base units wide, and 88 steps of pi / 44 make a full turn, so rim
// points 0 and 88 both sit straight up.
constexpr float HalfSide = 24.0f;
constexpr float Step = std::numbers::pi_v<float> / 44.0f;

} // namespace

int32_t ZSpecialOptionOverlay::WedgesLeft(uint32_t elapsed, uint32_t duration, int32_t state) {
    if (state == 0 || elapsed == 0 || duration == 0)
        return 0;
    // For example, 250 of 1000 elapsed gives left = 0.75, and 89 x 0.75 = 66.75 truncates to 66;
    // elapsed past duration makes left negative, which the clamp turns into 0.
    const float left = 1.0f - float(elapsed) / float(duration);
    return std::clamp(int32_t(float(Wedges) * left), 0, Wedges);
}

std::vector<ZSpecialOptionOverlay::Vertex> ZSpecialOptionOverlay::Fan(float x, float y, float scaleX, float scaleY) {
    std::vector<Vertex> fan{{x, y, 0.0f, 1.0f, CentreColour}};
    for (int32_t k = 0; k <= Wedges; ++k) {
        const float angle = float(k) * Step;
        // On screen y grows downward, so sin and -cos put angle 0 straight up and larger angles to
        // the right, and the rim runs clockwise.
        const float dx = std::sin(angle), dy = -std::cos(angle);
        // The ray from the centre meets the square where its larger component reaches the half side.
        const float reach = HalfSide / std::max(std::abs(dx), std::abs(dy));
        fan.push_back({x + dx * reach * scaleX, y + dy * reach * scaleY, 0.0f, 1.0f, RimColour});
    }
    return fan;
}

void ZSpecialOptionOverlay::Draw(IDirect3DDevice9* device, const std::vector<Vertex>& fan, int32_t wedges) {
    if (!device || wedges <= 0)
        return;
    IDirect3DStateBlock9* saved = nullptr;
    device->CreateStateBlock(D3DSBT_ALL, &saved);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTexture(0, nullptr);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    // A fan of n triangles takes n + 2 vertices, so the 91 vertices from Fan cap the count at 89.
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, UINT(std::min<size_t>(size_t(wedges), fan.size() - 2)), fan.data(),
                            sizeof(Vertex));
    if (saved) {
        saved->Apply();
        saved->Release();
    }
}
