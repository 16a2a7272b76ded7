/*
 * Implements the rocket launcher, which owns one rocket object per round of ammunition and
 * launches them one at a time. Rocket origins come in as "RocketOrigins" texts through
 * InsertObject, and SetupRockets places the rockets at those origins. Update makes the rockets
 * when there are none, moves them under the launcher's world matrix, handles reloading, and every
 * FireRate seconds calls Launch when the target is aimed, visible and in range. Launch picks the
 * rocket by the number of rounds already used and hands it a copy of the target record with a led
 * aim point. Rockets are freed through Release by the unique_ptr deleter; launcher meshes are raw
 * pointers released in the destructor.
 */
#include "Zelkor/units/weapons/ZRocketLauncher.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/render/ZMesh.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZHeldEntity.h"

#include <cstdio>
#include <string>

namespace {

// The type id of the "LauncherMesh" property, a collection of meshes formed by OR-ing the two
// class flags.
constexpr auto MeshCollection = static_cast<ZTCLSID>(ZCLSID_COLLECTION | ZCLSID_MESH);

// Three numbers from a text of UTF-16 digits, signs, points and spaces; false when it is not that.
bool ParseOrigin(const char16_t* text, ZVector3& origin) {
    std::string narrow;
    for (const char16_t* c = text; c && *c; ++c) {
        // Any character outside ASCII rejects the whole text, because narrowing it to a char would
        // change its value.
        if (*c > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(*c));
    }
    // The trailing %c catches extra text: "1 2 3" and "1 2 3 " give 3 and pass, "1 2 3 x" gives 4
    // and "1 2" gives 2, so both fail; an empty or null text fails as well.
    char rest = 0;
    return std::sscanf(narrow.c_str(), "%f %f %f %c", &origin.x, &origin.y, &origin.z, &rest) == 3;
}

} // namespace

// Used as the deleter of Rockets, so a rocket is released through its Release call rather than
// deleted directly.
void ZRocketLauncher::ReleaseObject::operator()(ZObject* object) const {
    object->Release();
}

ZRocketLauncher::ZRocketLauncher() {
    RegisterProperty(u"LauncherMesh", MeshCollection, &LauncherMeshes);
    // The returned property is kept so that PropertyChanged can tell an orientation change apart
    // from the others.
    OrientationProperty = RegisterProperty(u"Orientation", ZCLSID_VECTOR3, &Orientation);
}

ZRocketLauncher::~ZRocketLauncher() {
    // The rockets are released first, through the ReleaseObject deleter.
    Rockets.clear();
    std::vector<ZObject*> meshes;
    // The member is emptied before the releases start, so LauncherMeshes never holds a released
    // pointer while the loop runs.
    meshes.swap(LauncherMeshes);
    for (ZObject* mesh : meshes)
        if (mesh)
            mesh->Release();
}

ZObject& ZRocketLauncher::operator=(const ZObject& source) {
    // Origins are copied only from another launcher and never onto itself; the property values are
    // copied in either case.
    if (const auto* launcher = dynamic_cast<const ZRocketLauncher*>(&source); launcher && launcher != this)
        Origins = launcher->Origins;
    return ZEntity::operator=(source);
}

ZRocketEntity* ZRocketLauncher::GetRocket(int32_t index) const {
    // An index that is negative or at or beyond the count gives null: with 4 rockets, index 4
    // gives null.
    return index >= 0 && index < GetRocketCount() ? Rockets[static_cast<size_t>(index)].get() : nullptr;
}

ZMesh* ZRocketLauncher::GetLauncherMesh() const {
    // Null also when the first entry is not a mesh.
    return LauncherMeshes.empty() ? nullptr : dynamic_cast<ZMesh*>(LauncherMeshes.front());
}

bool ZRocketLauncher::InsertObject(const char16_t* property, const char16_t* name, std::u16string* out, bool flag) {
    if (!property || std::u16string_view(property) != u"RocketOrigins")
        return ZRocketEntity::InsertObject(property, name, out, flag);
    ZVector3 origin;
    // Text that does not parse is logged and no origin is added; origins are appended in order,
    // and the i-th origin places the i-th rocket.
    if (!ParseOrigin(name, origin)) {
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"Rocket launcher \"%s\": the rocket origin \"%s\" is not three numbers", GetName(),
                                    name ? name : u"");
        return false;
    }
    Origins.push_back(origin);
    if (out)
        *out = name;
    return true;
}

void ZRocketLauncher::PropertyChanged(ZObjectProperty* property) {
    if (property && property == OrientationProperty)
        SetOrientation(Orientation);
    ZRocketEntity::PropertyChanged(property);
}

void ZRocketLauncher::ObjectLoaded() {
    for (ZObject* object : LauncherMeshes)
        if (auto* mesh = dynamic_cast<ZMesh*>(object))
            mesh->Upload();
    ZRocketEntity::ObjectLoaded();
}

void ZRocketLauncher::SetupRockets() {
    Rockets.clear();
    // With Ammunition at 0 or below no rocket is made, and Update then calls this again on every
    // frame.
    for (int32_t i = 0; i < Ammunition; ++i) {
        std::unique_ptr<ZRocketEntity, ReleaseObject> rocket(new ZRocketEntity);
        // The launcher's first properties are a rocket's: the rocket takes their values.
        static_cast<ZObject&>(*rocket) = static_cast<const ZObject&>(*this);
        rocket->InitTextures();
        rocket->SetRotationSpeed(0.0f);
        rocket->SetOrientation(ZVector3(0.0f, 0.0f, 1.0f));
        // A fire position, once given, overrides the origins; without one, rockets past the origin
        // count sit at zero. With Ammunition 4 and 2 origins, rockets 2 and 3 go to (0, 0, 0).
        if (FirePosition)
            rocket->SetPosition(*FirePosition);
        else
            rocket->SetPosition(static_cast<size_t>(i) < Origins.size() ? Origins[static_cast<size_t>(i)]
                                                                        : ZVector3(0.0f, 0.0f, 0.0f));
        rocket->AttachTo(this);
        Rockets.push_back(std::move(rocket));
    }
}

void ZRocketLauncher::SetChildrenVisible(bool visible) {
    for (const auto& rocket : Rockets)
        rocket->SetVisible(visible);
}

bool ZRocketLauncher::SetTarget(const _ZEUnitCommandData* target, bool force) {
    const bool taken = ZWeaponEntity::SetTarget(target, force);
    if (Rockets.empty())
        return taken;
    bool anyRocket = false;
    for (const auto& rocket : Rockets)
        anyRocket = rocket->SetTarget(target, force) || anyRocket;
    return anyRocket;
}

void ZRocketLauncher::SetFirePosition(const ZVector3& point) {
    // Stored so that rockets made later by SetupRockets start at this point.
    FirePosition = point;
    for (const auto& rocket : Rockets)
        rocket->SetFirePosition(point);
}

bool ZRocketLauncher::IsRocketLaunched() const {
    for (const auto& rocket : Rockets)
        if (rocket->IsRocketLaunched())
            return true;
    return false;
}

bool ZRocketLauncher::GetRocketPosition(int32_t index, ZVector3& position) const {
    const ZRocketEntity* rocket = GetRocket(index);
    if (!rocket)
        return false;
    position = rocket->GetPosition();
    return true;
}

void ZRocketLauncher::Detonate() {
    for (const auto& rocket : Rockets)
        rocket->Explode();
}

bool ZRocketLauncher::Launch(ZMatrix4* parent, bool keepAmmunition) {
    if (Reloading)
        return false;
    // The index counts the rounds already used: with Ammunition 4 and CurrentAmmunition 3 this
    // picks rocket 1. It is null when no rockets exist yet.
    ZRocketEntity* rocket = GetRocket(Ammunition - CurrentAmmunition);
    if (!rocket)
        return false;
    // A copy, so leading the aim point leaves the launcher's own Target unchanged.
    _ZEUnitCommandData record = Target;
    ZHeldEntity target(ResolveTarget());
    if (target.Entity) {
        ZVector3 aim = target.Entity->GetPosition();
        const auto* mover = dynamic_cast<const ZMovableEntity*>(target.Entity);
        // Only entity ids from ENTID_HUMAN to ENTID_AIR get their velocity passed to CalcTargetPos
        // to lead the aim.
        if (mover && mover->GetEntityID() >= ENTID_HUMAN && mover->GetEntityID() <= ENTID_AIR) {
            const ZVector3 velocity = mover->GetCurrentSpeed();
            CalcTargetPos(aim, 0.0f, &velocity);
        }
        record.X = aim.x;
        record.Y = aim.y;
        record.Z = aim.z;
    }
    rocket->SetTarget(&record, true);
    const bool launched = rocket->Launch(WorldMatrix(parent));
    // The round is used whatever the rocket's launch returned.
    if (!keepAmmunition)
        UseRound();
    return launched;
}

int32_t ZRocketLauncher::Update(float dt, ZMatrix4* parent) {
    if (!Enabled)
        return 0;
    ZWeaponEntity::Update(dt, parent);
    ZMatrix4 world = WorldMatrix(parent);
    // Rockets are updated before the death check, so rockets in flight keep moving after the
    // launcher is destroyed.
    for (const auto& rocket : Rockets)
        rocket->Update(dt, &world);
    if (IsDead())
        return 0;
    for (ZObject* mesh : LauncherMeshes)
        if (mesh)
            mesh->Update(dt, &world);
    if (Reloading) {
        // While Reload reports true the frame ends here; the frame it finishes, the rockets are
        // shown again.
        if (Reload(dt))
            return 1;
        SetChildrenVisible(true);
    }
    const ZEntity* owner = GetOwner();
    if (owner && owner->IsDead())
        SetDead(true);
    if (Rockets.empty())
        SetupRockets();
    FireTimer += dt;
    // The timer resets whether or not a shot follows, so there is at most one launch per FireRate.
    // With FireRate 0.5 and dt 0.2, the third frame fires, at 0.6.
    if (FireTimer > FireRate) {
        FireTimer = 0.0f;
        if (HasTarget && FireFlag && Aimed && !Rockets.empty()) {
            const ZVector3 aim(Target.X, Target.Y, Target.Z);
            const ZVector3 from = parent ? parent->GetTranslateVector() : GetPosition();
            const bool aircraft = owner && owner->GetEntityID() == ENTID_AIR;
            // The line-of-sight test is skipped for an aircraft owner and for a mortar.
            if (!aircraft && !Mortar && !ZSceneManager::GetInstance().Visible(from, aim, nullptr, true)) {
                TargetVisible = false;
            } else {
                TargetVisible = true;
                const float d = HorizontalDistanceFromOwner(aim, parent);
                // Both range bounds are exclusive and apply to the horizontal distance from the
                // owner.
                InRange = d > Range.x && d < Range.y;
                if (InRange)
                    Launch(parent, false);
            }
        }
    }
    DropLostTarget();
    return 1;
}

int32_t ZRocketLauncher::Render(ZRenderDevice* device, ZMatrix4* parent) {
    if (!Enabled)
        return 0;
    ZMatrix4 world = WorldMatrix(parent);
    // Rockets are left out of the shadow pass; the meshes are drawn in it.
    if (!ZRenderDevice::ShadowMappingInProgress)
        for (const auto& rocket : Rockets)
            rocket->Render(device, &world);
    const ZEntity* owner = GetOwner();
    // The meshes of a launcher held by a human use the parent's matrix instead of the launcher's
    // own world matrix.
    ZMatrix4* meshMatrix = owner && owner->GetEntityID() == ENTID_HUMAN ? parent : &world;
    for (ZObject* mesh : LauncherMeshes)
        if (mesh)
            mesh->Render(device, meshMatrix);
    return 0;
}

void ZRocketLauncher::RenderRockets(ZRenderDevice* device, ZMatrix4* parent) {
    for (const auto& rocket : Rockets)
        if (rocket->IsRocketLaunched())
            rocket->Render(device, parent);
}
