/*
 * Turns device state into the values the generated fixed-function programs read. ClipFromObject
 * and NormalMatrix give the per-draw matrices. MakeFixedLightUniforms takes the lights
 * CollectLights picks, moves their vectors into view space and, when asked, multiplies the
 * material into them. ObjectSpaceDirections then takes those view-space directions and a normal
 * matrix and gives directions that work with untransformed normals.
 */
#include "Platform/Direct3D9/Pipeline/FixedUniforms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace D3D9 {

// Each output column is a mix of the input columns, so x, y and z are changed with w. The max with
// 1 keeps a zero-sized viewport from dividing by zero. For an 800-wide viewport, halfPixelX is
// 0.00125, which is half a pixel across the 2-unit width of OpenGL's x range.
D3DMATRIX ClipFromObject(const D3DMATRIX& worldViewProj, const D3DVIEWPORT9& viewport) {
    const float halfPixelX = 1.0f / float(std::max<DWORD>(viewport.Width, 1));
    const float halfPixelY = 1.0f / float(std::max<DWORD>(viewport.Height, 1));
    D3DMATRIX r;
    for (int row = 0; row < 4; ++row) {
        const float* m = worldViewProj.m[row];
        r.m[row][0] = m[0] + halfPixelX * m[3];
        r.m[row][1] = -m[1] + halfPixelY * m[3];
        // z' = 2z - w maps depth z/w = 0 to -1 and z/w = 1 to +1.
        r.m[row][2] = 2.0f * m[2] - m[3];
        r.m[row][3] = m[3];
    }
    return r;
}

D3DMATRIX NormalMatrix(const D3DMATRIX& m) {
    float a = m._11, b = m._12, c = m._13, d = m._21, e = m._22, f = m._23, g = m._31, h = m._32, i = m._33;
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    D3DMATRIX r = IdentityMatrix();
    // A near-singular upper 3x3 (for example a zero scale) gives the identity instead of dividing
    // by almost zero.
    if (std::fabs(det) < 1e-20f)
        return r;
    float s = 1.0f / det;
    // Inverse of the 3x3, then transposed.
    r._11 = (e * i - f * h) * s;
    r._21 = (c * h - b * i) * s;
    r._31 = (b * f - c * e) * s;
    r._12 = (f * g - d * i) * s;
    r._22 = (a * i - c * g) * s;
    r._32 = (c * d - a * f) * s;
    r._13 = (d * h - e * g) * s;
    r._23 = (b * g - a * h) * s;
    r._33 = (a * e - b * d) * s;
    std::swap(r._12, r._21);
    std::swap(r._13, r._31);
    std::swap(r._23, r._32);
    return r;
}

// D3DCOLOR packs alpha, red, green and blue from the high byte down. For example, 0x80FF0000 gives
// (1, 0, 0, 128/255 ≈ 0.502).
void ColorOf(D3DCOLOR color, float out[4]) {
    out[0] = float((color >> 16) & 0xFF) / 255.0f;
    out[1] = float((color >> 8) & 0xFF) / 255.0f;
    out[2] = float(color & 0xFF) / 255.0f;
    out[3] = float(color >> 24) / 255.0f;
}

FixedLightUniforms MakeFixedLightUniforms(const DeviceState& state, bool materialFolded) {
    FixedLightUniforms u;
    const D3DLIGHT9* lights[kMaxFixedLights];
    u.count = CollectLights(state, lights);
    const D3DMATRIX& view = state.view;
    const D3DMATERIAL9& material = state.material;
    float globalAmbient[4];
    ColorOf(state.renderStates[D3DRS_AMBIENT], globalAmbient);
    float sceneAmbient[3] = {globalAmbient[0], globalAmbient[1], globalAmbient[2]};
    for (UINT i = 0; i < u.count; ++i) {
        const D3DLIGHT9& light = *lights[i];
        const D3DVECTOR& d = light.Direction;
        // The light's direction in view space (row vector times the view's rotation), unit length.
        float x = d.x * view._11 + d.y * view._21 + d.z * view._31;
        float y = d.x * view._12 + d.y * view._22 + d.z * view._32;
        float z = d.x * view._13 + d.y * view._23 + d.z * view._33;
        float length = std::sqrt(x * x + y * y + z * z);
        // A zero direction stays zero instead of dividing by zero.
        length = length > 0.0f ? length : 1.0f;
        x /= length, y /= length, z /= length;
        // Directional lights shine along their direction: the program wants the way towards the light.
        float* direction = u.direction[i];
        direction[0] = -x, direction[1] = -y, direction[2] = -z, direction[3] = 0.0f;
        const D3DVECTOR& p = light.Position;
        float* position = u.position[i];
        // Positions also take the view's translation row, which directions leave out.
        position[0] = p.x * view._11 + p.y * view._21 + p.z * view._31 + view._41;
        position[1] = p.x * view._12 + p.y * view._22 + p.z * view._32 + view._42;
        position[2] = p.x * view._13 + p.y * view._23 + p.z * view._33 + view._43;
        position[3] = 1.0f;
        float* attenuation = u.attenuation[i];
        attenuation[0] = light.Attenuation0, attenuation[1] = light.Attenuation1;
        // The range travels in the w of the attenuation vector.
        attenuation[2] = light.Attenuation2, attenuation[3] = light.Range;
        float* spot = u.spot[i];
        // Unlike direction, spot keeps the way the light shines, with the falloff in w.
        spot[0] = x, spot[1] = y, spot[2] = z, spot[3] = light.Falloff;
        // These are the cosines of the half cone angles, inner then outer. For example, a Theta of
        // π/2 gives cos(π/4) ≈ 0.707. cone[i][2] and [3] stay 0.
        u.cone[i][0] = std::cos(light.Theta * 0.5f), u.cone[i][1] = std::cos(light.Phi * 0.5f);
        std::memcpy(u.diffuse[i], &light.Diffuse, sizeof(float) * 4);
        std::memcpy(u.specular[i], &light.Specular, sizeof(float) * 4);
        std::memcpy(u.ambient[i], &light.Ambient, sizeof(float) * 4);
        if (!materialFolded)
            continue;
        // A directional light's ambient share is the same at every vertex: it joins the base colour.
        const bool directional = light.Type == D3DLIGHT_DIRECTIONAL;
        for (int c = 0; c < 3; ++c) {
            if (directional)
                sceneAmbient[c] += u.ambient[i][c];
            u.diffuse[i][c] *= (&material.Diffuse.r)[c];
            u.ambient[i][c] *= (&material.Ambient.r)[c];
        }
    }
    if (materialFolded) {
        for (int c = 0; c < 3; ++c)
            u.baseColor[c] = (&material.Emissive.r)[c] + sceneAmbient[c] * (&material.Ambient.r)[c];
        u.baseColor[3] = std::clamp(material.Diffuse.a, 0.0f, 1.0f);
    }
    return u;
}

void ObjectSpaceDirections(const D3DMATRIX& normalMatrix, const float view[][4], UINT count, float out[][4]) {
    for (UINT i = 0; i < count; ++i) {
        for (int k = 0; k < 3; ++k) {
            const float* row = normalMatrix.m[k];
            // Row k of the normal matrix dotted with the direction. In row-vector form this is the
            // direction times the transpose. w is 0 because it is a direction.
            out[i][k] = row[0] * view[i][0] + row[1] * view[i][1] + row[2] * view[i][2];
        }
        out[i][3] = 0.0f;
    }
}

} // namespace D3D9
