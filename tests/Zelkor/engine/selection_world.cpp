/*
 * Builds a test level seen through one fixed camera. CameraMatrices makes a right-handed look-at
 * view and perspective projection, and those same matrices feed CameraWindow's projection and
 * unprojection, the engine camera's frustum, ScreenOf and ApplyCamera, so every screen position
 * agrees. HandedUnit wraps the path hand-over with a flag, a mutex and a condition variable so a
 * test thread can wait for it. SelectionWorld starts the engine singletons, players and viewport,
 * and adds units that share one description per kind. Its destructor resets the ZMisc statics and
 * deletes the singletons before releasing the descriptions.
 */
#include "tests/Zelkor/engine/selection_world.h"

#include "Platform/Direct3D9/D3D9.h"
#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZDescriptionManager.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZCamera.h"
#include "Zelkor/units/orders/ZMisc.h"
#include "Zelkor/units/players/ZPlayer.h"
#include "tests/support/LevelPlayers.h"
#include "tests/support/EngineMatrix.h"

#include <chrono>
#include <cstring>

namespace {

// Covers the whole window with depth 0 to 1, and both Unproject and Project map through it.
const D3DVIEWPORT9 Screen{0, 0, CameraWindow::Width, CameraWindow::Height, 0.0f, 1.0f};

struct Matrices {
    D3DXMATRIX View;
    D3DXMATRIX Projection;
};

Matrices CameraMatrices() {
    Matrices out;
    // The eye sits 90 above and 60 south of the look point, so with LookZ 256 it is at (256, 90,
    // 196), looking down and north.
    D3DXVECTOR3 eye(SelectionWorld::LookX, 90.0f, SelectionWorld::LookZ - 60.0f);
    D3DXVECTOR3 at(SelectionWorld::LookX, 0.0f, SelectionWorld::LookZ);
    D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtRH(&out.View, &eye, &at, &up);
    // The vertical field of view is 0.8 radians and the aspect is 800 / 600, about 1.33; the near
    // plane is at 1 and the far plane at 400.
    D3DXMatrixPerspectiveFovRH(&out.Projection, 0.8f, float(CameraWindow::Width) / float(CameraWindow::Height), 1.0f,
                               400.0f);
    return out;
}

} // namespace

int32_t CameraWindow::Unproject(float x, float y, ZVector3& origin, ZVector3& direction) {
    D3DXVECTOR3 nearPoint, farPoint;
    // Depths 0 and 1 land on the near and far planes, and the ray runs from the near point toward
    // the far one.
    const D3DXVECTOR3 onNear(x, y, 0.0f), onFar(x, y, 1.0f);
    // D3DXVec3Unproject returns null when it fails, and the window then reports -1 with both
    // outputs untouched.
    if (!D3DXVec3Unproject(&nearPoint, &onNear, &Screen, &Projection, &View, nullptr) ||
        !D3DXVec3Unproject(&farPoint, &onFar, &Screen, &Projection, &View, nullptr))
        return -1;
    origin = ZVector3(nearPoint.x, nearPoint.y, nearPoint.z);
    direction = (ZVector3(farPoint.x, farPoint.y, farPoint.z) - origin).Normalized();
    return 0;
}

// The world matrix argument is ignored; passing nullptr to D3DX treats the world as identity.
ZVector3 CameraWindow::Project(ZVector3& point, ZMatrix4&) {
    D3DXVECTOR3 screen;
    const D3DXVECTOR3 world(point.x, point.y, point.z);
    D3DXVec3Project(&screen, &world, &Screen, &Projection, &View, nullptr);
    return {screen.x, screen.y, screen.z};
}

// Marked before the base hands the path over (which first clears the pending request), so that a waiter that
// sees no request pending also sees the hand-over running until it is complete.
void HandedUnit::HandOverPath(ZPath* path) {
    HandingOver.store(true);
    ZMovableEntity::HandOverPath(path);
    {
        std::lock_guard<std::mutex> lock(Lock);
        // Clearing the flag under the lock means a waiter cannot test the predicate and then sleep
        // past this notification.
        HandingOver.store(false);
    }
    Done.notify_all();
}

bool HandedUnit::AwaitHandover() {
    std::unique_lock<std::mutex> lock(Lock);
    // The predicate is rechecked on every wake. The result is false only if it still fails after
    // two minutes.
    return Done.wait_for(lock, std::chrono::minutes(2), [this] { return !IsRequestPending() && !HandingOver.load(); });
}

SelectionWorld::SelectionWorld() {
    Zelkor& engine = Zelkor::GetInstance();
    ZClassFarm::GetInstance().Init();
    ZSceneManager& scene = ZSceneManager::GetInstance();
    TestSupport::AddLevelPlayers(scene);
    EXPECT_NE(scene.GetMap(), nullptr);
    // A 512 by 512 map puts the look point (256, 256) at its centre.
    ZGlobal::MapRect = ZRect(0, 0, 512, 512);
    const Matrices matrices = CameraMatrices();
    ZViewport* viewport = engine.CreateViewPort(ZVT_GAME, new CameraWindow(matrices.View, matrices.Projection));
    ZCamera* camera = viewport->GetCamera();
    camera->InitilizeConstraints();
    camera->CalcFrustumPlanes(EngineMatrix(matrices.View), EngineMatrix(matrices.Projection));
    camera->UpdateFrustumPlanes(EngineMatrix(matrices.View), EngineMatrix(matrices.Projection));
    engine.SetPlayingStatus(true);
}

SelectionWorld::~SelectionWorld() {
    // Puts the pointer and action statics back to their defaults so the next test does not inherit
    // them.
    ZMisc::DefaultAction = ZMisc::OverrideAction = ZUC_NONE;
    ZMisc::Pointer = ZPK_MOVE;
    ZMisc::PointerOverride = ZPK_NO_OVERRIDE;
    ZSceneManager::DeleteInstance();
    Zelkor::DeleteInstance();
    // Descriptions are released only after the scene is gone, because units point at them without
    // holding a reference.
    for (auto& [name, description] : Kinds)
        description->Release();
}

HandedUnit* SelectionWorld::AddUnit(int32_t typeCode, float x, float z, const char16_t* kind, uint32_t side,
                                    float width, float length) {
    // The first use of a kind inserts null and creates the description here. Later units of that
    // kind share it, and it keeps the first caller's typeCode.
    ZEntity*& description = Kinds[kind];
    if (!description) {
        description = new ZEntity(typeCode);
        description->SetName(kind);
    }
    auto* unit = new HandedUnit(typeCode);
    unit->SetDescription(description);
    // For example, the first local unit gets (1 << 12) | (2 << 9) = 5120, OR-ed with the entity
    // class id.
    unit->SetObjID((NextIndex++ << 12) | (side << 9) | ZCLSID_ENTITY);
    unit->FlagEnable(ZEF_UNIT | ZEF_VISIBLE | ZEF_EFFECTS_SHOWN);
    unit->SetFootprint(width, length);
    // The box is grown only when the volume is an AABB, spanning -0.5 to 0.5 in x and z and 0 to 2
    // in y.
    if (auto* box = dynamic_cast<ZBoundAABB*>(unit->GetBoundingVolume())) {
        box->AddPoint(ZVector3(-0.5f, 0.0f, -0.5f));
        box->AddPoint(ZVector3(0.5f, 2.0f, 0.5f));
    }
    ZSceneManager::GetInstance().AddObject(unit);
    unit->InitialSetPO(ZVector3(x, 0.0f, z), ZVector3(1.0f, 0.0f, 0.0f));
    // Drops the creation reference after the scene has taken the unit, so the returned pointer
    // does not own it.
    unit->Release();
    return unit;
}

ZVector3 SelectionWorld::ScreenOf(const ZVector3& world) {
    const Matrices matrices = CameraMatrices();
    D3DXVECTOR3 screen;
    const D3DXVECTOR3 point(world.x, world.y, world.z);
    D3DXVec3Project(&screen, &point, &Screen, &matrices.Projection, &matrices.View, nullptr);
    return {screen.x, screen.y, screen.z};
}

void SelectionWorld::ApplyCamera(IDirect3DDevice9* device) {
    const Matrices matrices = CameraMatrices();
    device->SetViewport(&Screen);
    device->SetTransform(D3DTS_VIEW, &matrices.View);
    device->SetTransform(D3DTS_PROJECTION, &matrices.Projection);
}
