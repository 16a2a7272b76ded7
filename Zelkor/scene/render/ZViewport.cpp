#include "Zelkor/scene/render/ZViewport.h"

#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/world/ZCamera.h"

#include "Platform/Win/WinTypes.h"

ZViewport::ZViewport() : Camera(new ZCamera) {}

ZViewport::ZViewport(ZRenderWindow* window, ZVIEWPORTTYPE type, ZCamera* camera)
    : Type(type), Camera(type == ZVT_CAMERA ? camera : new ZCamera), Window(window) {
    // The game's view keeps to the terrain: never into a hill, as high above it as above the plain.
    if (type == ZVT_GAME)
        Camera->KeepToGround(true);
}

ZViewport::~ZViewport() {
    if (Camera)
        Camera->Release();
    if (Window)
        Window->Release();
}

uint32_t ZViewport::GetWidth() const {
    return Window ? Window->GetWidth() : 0;
}

uint32_t ZViewport::GetHeight() const {
    return Window ? Window->GetHeight() : 0;
}

int32_t ZViewport::Unproject(float x, float y, ZVector3& origin, ZVector3& direction) const {
    return Window ? Window->Unproject(x, y, origin, direction) : E_FAIL;
}

// The window's answer is already in pixels, with the depth in z: it is handed on as it is.
int32_t ZViewport::Project(const ZVector3& world, ZVector3& screen) const {
    if (!Window)
        return 0;
    ZVector3 point = world;
    ZMatrix4 identity;
    screen = Window->Project(point, identity);
    return 0;
}

void ZViewport::SetViewportType(ZVIEWPORTTYPE type, ZCamera* camera) {
    Type = type;
    if (type == ZVT_CAMERA)
        Camera = camera;
}

void ZViewport::SetCamera(ZCamera* camera) {
    if (Camera && Camera != camera)
        Camera->Release();
    Camera = camera;
}
