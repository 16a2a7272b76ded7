#include "RenderEngine/Plugins/Rendering/DirectX9/ZRenderWindow_DX9.h"

#include "RenderEngine/Plugins/Rendering/DirectX9/VexelMatrices.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZRenderDevice.h"

#include <cmath>

// In the game the 3-D view is the playfield above the interface panel: the window's width and 0.7708333 of its
// height, and the projection is the active camera's at the aspect of that view. The playfield is taken from the
// window, not from the device viewport, so that a pick during the 3-D pass, which already cuts the device viewport
// to the playfield, sees the same view as one outside it. Other programs, and the game before it has a camera, use
// the device viewport and the published projection.
void ZRenderWindow_DX9::ViewAndProjection(D3DVIEWPORT9& viewport, D3DXMATRIX& projection) {
    viewport = {};
    if (ZRenderDevice::Device)
        ZRenderDevice::Device->GetViewport(&viewport);
    projection = ToD3DX(ZRenderDriver::ProjectionMatrix);
    if (ZGlobal::ApplicationID != ZGlobal::APPLICATION_GAME)
        return;
    const uint32_t width = GetWidth(), height = GetHeight();
    if (width > 0 && height > 0) {
        viewport.X = 0;
        viewport.Y = 0;
        viewport.Width = width;
        viewport.Height = height;
    }
    viewport.Height = DWORD(std::trunc(float(viewport.Height) * 0.7708333f + 0.5f));
    if (Global && Global->Camera && viewport.Height > 0)
        projection = CameraProjection(*Global->Camera, float(viewport.Width) / float(viewport.Height));
}

int32_t ZRenderWindow_DX9::Unproject(float x, float y, ZVector3& origin, ZVector3& direction) {
    D3DVIEWPORT9 viewport;
    D3DXMATRIX projection;
    ViewAndProjection(viewport, projection);
    const D3DXMATRIX view = ToD3DX(ZRenderDriver::ViewMatrix);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 nearPoint(x, y, 0.1f), farPoint(x, y, 1.0f);
    D3DXVECTOR3 a, b;
    if (!D3DXVec3Unproject(&a, &nearPoint, &viewport, &projection, &view, &world) ||
        !D3DXVec3Unproject(&b, &farPoint, &viewport, &projection, &view, &world))
        return 0;
    D3DXVECTOR3 d(b.x - a.x, b.y - a.y, b.z - a.z);
    D3DXVec3Normalize(&d, &d);
    origin = ZVector3(a.x, a.y, a.z);
    direction = ZVector3(d.x, d.y, d.z);
    return 0;
}

ZVector3 ZRenderWindow_DX9::Project(ZVector3& point, ZMatrix4&) {
    D3DVIEWPORT9 viewport;
    D3DXMATRIX projection;
    ViewAndProjection(viewport, projection);
    const D3DXMATRIX view = ToD3DX(ZRenderDriver::ViewMatrix);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    const D3DXVECTOR3 in(point.x, point.y, point.z);
    D3DXVECTOR3 out;
    D3DXVec3Project(&out, &in, &viewport, &projection, &view, &world);
    return ZVector3(out.x, out.y, out.z);
}
