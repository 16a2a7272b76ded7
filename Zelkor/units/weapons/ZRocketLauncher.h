// A rocket launcher: a weapon that holds a row of rockets, one per round of ammunition, each placed at one of the
// launcher's rocket origins. When it fires it launches the next rocket, which then flies on its own; when all are
// gone it reloads them. A human's hand bombs and radio bomb are launchers of time bombs.
#pragma once

#include "Zelkor/units/weapons/ZRocketEntity.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ZMesh;

class ZRocketLauncher : public ZRocketEntity {
public:
    ZRocketLauncher();
    // Deletes its rockets and drops its meshes.
    ~ZRocketLauncher() override;
    // The property values, and a launcher's rocket origins (which are no property), so that a clone of a
    // description places its rockets as the description does.
    ZObject& operator=(const ZObject& source) override;

    // Updates the rockets (in flight too) and, while the launcher lives, its meshes; reloads; makes its rockets
    // when it has none; launches the next rocket at the target when aimed, in sight (or a mortar) and in range;
    // drops a target that died. 0 when disabled or destroyed, else 1.
    int32_t Update(float dt, ZMatrix4* parent) override;
    // The rockets (not in the shadow pass) and the launcher's meshes.
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    // The launcher's target, then every rocket's; true when a rocket took it (without rockets yet, when the
    // launcher did).
    bool SetTarget(const _ZEUnitCommandData* target, bool force) override;
    // Every rocket's place; kept for the rockets made later, so that a point given before they exist holds.
    void SetFirePosition(const ZVector3& point) override;
    bool IsRocketLaunched() const override;
    bool GetRocketPosition(int32_t index, ZVector3& position) const override;
    // "RocketOrigins" takes a text of three numbers as one more origin; other names go to the properties.
    bool InsertObject(const char16_t* property, const char16_t* name, std::u16string* out, bool flag) override;
    // "Orientation" turns the launcher.
    void PropertyChanged(ZObjectProperty* property) override;
    // Uploads the launcher's meshes.
    void ObjectLoaded() override;

    // Launches the next rocket from under the parent's matrix (the identity without one) at the target (a moving
    // unit led by its velocity); unless `keepAmmunition`, one round is used. Nothing while reloading. The rocket's
    // launch result.
    bool Launch(ZMatrix4* parent, bool keepAmmunition) override;
    // Every rocket explodes (a radio bomb's detonation).
    void Detonate() override;
    // Makes "Ammunition" rockets from the launcher's rocket properties, each at its origin (at the fire position once
    // one was given).
    void SetupRockets();
    // Draws the rockets in flight (of a unit that is itself hidden).
    void RenderRockets(ZRenderDevice* device, ZMatrix4* parent);
    void SetChildrenVisible(bool visible) override;
    // The first launcher mesh, or null.
    ZMesh* GetLauncherMesh() const;
    int32_t GetRocketCount() const { return static_cast<int32_t>(Rockets.size()); }
    ZRocketEntity* GetRocket(int32_t index) const;
    const std::vector<ZVector3>& GetRocketOrigins() const { return Origins; }

private:
    struct ReleaseObject {
        void operator()(ZObject* object) const;
    };

    std::vector<std::unique_ptr<ZRocketEntity, ReleaseObject>> Rockets;
    std::vector<ZObject*> LauncherMeshes;
    std::vector<ZVector3> Origins;
    std::optional<ZVector3> FirePosition;
    ZVector3 Orientation{0.0f, 0.0f, 1.0f};
    ZObjectProperty* OrientationProperty = nullptr;
};
