/*
 * Stands the roster's rifleman model at two places on the terrain, lays a road and a sand decal
 * under those places, and shows the game's panel dialog over the engine's frame. Stand looks the
 * mesh up once and passes it to Soldier for each place; each entity takes its own reference, and
 * the lookup's reference is then released. GamePanel starts the GUI library on the render device
 * before it loads its dialog, and takes the dialog away before the library lets go of the device.
 */
#include "tests/Zelkor/engine/frame_pixel_soldiers.h"

#include "Components/Glimra/Glimra.h"
#include "Components/Glimra/Dialogs/ZGUIDialog.h"

#include "Zelkor/core/files/ZFileSystem.h"
#include "Zelkor/core/nodes/ZBoundVolume.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZAnimatedMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZDecalManager.h"
#include "Zelkor/scene/decals/ZRoad.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"
#include "Zelkor/scene/quadtree/ZSceneQuadTrees.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Zelkor/units/ZEntity.h"

#include <cstdio>
#include <string>

namespace FrameSoldiers {

namespace {

// The height of the chest's middle above the soldier's feet in the model (the chest box spans 1.27 to 1.54).
constexpr float ChestHeight = 1.4f;

// A soldier standing at (x, z), turned to face the camera (the model faces +z, the camera looks along +z).
ZEntity* Soldier(ZMesh* mesh, const ZTerrain& terrain, float x, float z) {
    auto* soldier = new ZEntity(ENTID_ENTITY);
    mesh->AddRef();
    soldier->AddChildren(mesh);
    ZMatrix4 place;
    // Negating x and z turns the +z-facing model half a turn toward the camera while scaling it by
    // Scale; y is scaled alone.
    place.m[0] = place.m[10] = -Scale;
    place.m[5] = Scale;
    place.m[12] = x;
    // The translation sits in elements 12 to 14, and the terrain height there puts the feet on the
    // ground.
    place.m[13] = terrain.GetHeight(x, z);
    place.m[14] = z;
    soldier->SetTransformation(place);
    // The box is moved by the same matrix before insertion, so the quad tree files the soldier at
    // its world place.
    if (ZBoundVolume* box = soldier->GetBoundingVolume())
        box->Transform(place);
    ZQuadTreeStatic::InsertObject(soldier);
    return soldier;
}

} // namespace

ZVector3 Chest(const ZTerrain& terrain, float x, float z) {
    // With ChestHeight 1.4 and Scale 4, the point lies 5.6 above the ground at (x, z).
    return ZVector3(x, terrain.GetHeight(x, z) + ChestHeight * Scale, z);
}

std::vector<ZEntity*> Stand(const ZTerrain& terrain) {
    std::vector<ZEntity*> soldiers;
    ZObject* found = ZClassFarm::GetInstance().GetObjectW(ZCLSID_MESH, u"rifleman.x");
    // Null when the mesh is missing or not animated; then no soldier stands and the line prints 0.
    auto* mesh = dynamic_cast<ZAnimatedMesh*>(found);
    if (mesh) {
        soldiers.push_back(Soldier(mesh, terrain, RoadX, GroundZ));
        soldiers.push_back(Soldier(mesh, terrain, DecalX, GroundZ));
    }
    if (found)
        found->Release();
    std::printf("soldiers %d\n", int(soldiers.size()));
    return soldiers;
}

void LayRoadAndDecal() {
    ZObject* found = ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, u"terrain/sand.dds");
    auto* sand = dynamic_cast<ZTexture*>(found);
    auto road = std::make_unique<ZRoad>();
    // Points (100, 74) and (100, 124) run the road from 10 before the soldier's z to 40 beyond it.
    for (const ZVector3 p : {ZVector3(RoadX, 0.0f, GroundZ - 10.0f), ZVector3(RoadX, 0.0f, GroundZ + 40.0f)})
        road->AddInPoint(p);
    road->Update();
    // The rectangle spans x 144 to 156 and z 80 to 92 around the second soldier.
    auto decal = std::make_unique<ZTerrainDecal>(ZVector3(DecalX - 6.0f, 0.0f, GroundZ - 4.0f),
                                                 ZVector3(DecalX + 6.0f, 0.0f, GroundZ + 8.0f), sand, nullptr, false,
                                                 ZTDO_ALIGNED);
    decal->Update();
    std::printf("soldierdecals %d %d\n", int(road->HasBuffers()), int(sand && decal->HasBuffers()));
    ZDecalManager::GetInstance().AddTDecal(std::move(road));
    ZDecalManager::GetInstance().AddTDecal(std::move(decal));
    // Priorities are set after both decals are added.
    ZDecalManager::GetInstance().SetPriorities();
    if (found)
        found->Release();
}

GamePanel::GamePanel(HWND window, int width, int height) {
    const std::u16string root = ZFileSystem::Root();
    GlimraInit((root + u"Data\\GUI\\dxGUI\\").c_str(), width, height);
    (void)GlimraOnCreateDevice(ZRenderDevice::Device, window);
    Dialog = std::make_unique<ZGUIDialog>();
    Dialog->SetRootDir(root.c_str());
    const bool loaded = Dialog->Load(u"ingame8", true);
    std::printf("panel %d\n", int(loaded));
    Glimra::GetSingleton().AddDialog(Dialog.get());
    Dialog->Enable();
}

// The dialog leaves the library's list before it is destroyed, and the device is released last.
GamePanel::~GamePanel() {
    Glimra::GetSingleton().RemoveDialog(Dialog.get());
    Dialog.reset();
    GlimraOnDestroyDevice();
}

} // namespace FrameSoldiers
