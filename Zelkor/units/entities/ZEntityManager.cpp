#include "Zelkor/units/entities/ZEntityManager.h"
#include "Zelkor/units/weapons/ZLandMine.h"

#include "Zelkor/core/files/ZFileTypes.h"
#include "Zelkor/units/ZEntity.h"
#include "Zelkor/units/entities/ZHumanEntity.h"
#include "Zelkor/units/entities/ZActiveEntity.h"
#include "Zelkor/units/entities/ZGeneralEntity.h"
#include "Zelkor/units/weapons/ZGunEntity.h"
#include "Zelkor/units/vehicles/ZAirEntity.h"
#include "Zelkor/units/vehicles/ZBunkerEntity.h"
#include "Zelkor/units/vehicles/ZCarEntity.h"
#include "Zelkor/units/vehicles/ZControllEntity.h"
#include "Zelkor/units/vehicles/ZTankEntity.h"
#include "Zelkor/units/weapons/ZRocketLauncher.h"

#include "Platform/Win/WideFormat.h"

#include <new>
#include <string>

namespace {

struct EntityKind {
    int32_t TypeCode;
    const char16_t* Name;
};

// Ended by the all-ones type code.
const EntityKind EntityKinds[] = {
    {ENTID_ENTITY, u"Entity"},
    {ENTID_TANK, u"Tank entity"},
    {ENTID_HUMAN, u"Human entity"},
    {ENTID_AIR, u"Air entity"},
    {ENTID_CAR, u"Car entity"},
    {ENTID_BUNKER, u"Bunker entity"},
    {ENTID_WHEEL, u"Wheel entity"},
    {ENTID_STEERING_WHEEL, u"Steering wheel"},
    {ENTID_CATERPILLAR, u"Caterpillar entity"},
    {ENTID_CHASIS, u"Chasis entity"},
    {ENTID_DOME, u"Dome entity"},
    {ENTID_GUN, u"Gun entity"},
    {ENTID_LANDMINE, u"Land mine entity"},
    {ENTID_CANNON, u"Cannon entity"},
    {ENTID_VERTICAL_PROPELLER, u"Vertical propeller entity"},
    {ENTID_HORIZONTAL_PROPELLER, u"Horizontal propeller entity"},
    {ENTID_ROCKET, u"Rocket entity"},
    {ENTID_ANIMATED, u"Animated entity"},
    {-1, nullptr},
};

} // namespace

ZEntityManager::ZEntityManager() : ZObjectManager(ZCLSID_ENTITY, u"ent", ZFSP_ENTITIES, true) {}

// Water is made as a general entity; humans, land mines, guns, cannons, rocket launchers, the vehicle kinds and the
// turning parts are made as themselves.
ZEntity* ZEntityManager::CreateByType(int32_t typeCode) {
    ZEntity* entity = nullptr;
    switch (typeCode) {
    case ENTID_HUMAN:
        entity = new (std::nothrow) ZHumanEntity;
        break;
    case ENTID_CAR:
        entity = new (std::nothrow) ZCarEntity;
        break;
    case ENTID_TANK:
        entity = new (std::nothrow) ZTankEntity;
        break;
    case ENTID_AIR:
        entity = new (std::nothrow) ZAirEntity;
        break;
    case ENTID_BUNKER:
        entity = new (std::nothrow) ZBunkerEntity;
        break;
    case ENTID_WHEEL:
    case ENTID_STEERING_WHEEL:
    case ENTID_CATERPILLAR:
    case ENTID_CHASIS:
    case ENTID_DOME:
    case ENTID_VERTICAL_PROPELLER:
    case ENTID_HORIZONTAL_PROPELLER:
        entity = new (std::nothrow) ZControllEntity(typeCode);
        break;
    case ENTID_GENERAL:
    case ENTID_WATER:
        entity = new (std::nothrow) ZGeneralEntity(typeCode);
        break;
    case ENTID_LANDMINE:
        entity = new (std::nothrow) ZLandMine;
        break;
    case ENTID_GUN:
    case ENTID_CANNON:
        entity = new (std::nothrow) ZGunEntity(typeCode);
        break;
    case ENTID_ROCKET:
        entity = new (std::nothrow) ZRocketLauncher;
        break;
    default:
        entity = new (std::nothrow) ZEntity(typeCode);
        break;
    }
    if (entity)
        entity->SetEntityID(typeCode);
    return entity;
}

ZObject* ZEntityManager::ForbidenCreateObject(uint32_t typeCode) {
    return CreateByType(static_cast<int32_t>(typeCode));
}

ZObject* ZEntityManager::CloneObject(ZObject* source, const char16_t* name) {
    auto* original = dynamic_cast<ZEntity*>(source);
    if (!original)
        return nullptr;
    ZEntity* clone = CreateByType(original->GetEntityID());
    if (!clone)
        return nullptr;
    *clone = static_cast<const ZObject&>(*original);
    if (name) {
        clone->SetName(name);
    } else {
        const ZObject* description = original->ZObject::GetDescription();
        const std::u16string generated =
            Win::FormatWide(u"%s_EID%6.6d", description ? description->GetName() : original->GetName(),
                            static_cast<int32_t>(++CloneCounter));
        clone->SetName(generated.c_str());
    }
    clone->SetFileName(original->GetFileName().c_str());
    clone->ObjectLoaded();
    return clone;
}

bool ZEntityManager::GetInfo(int32_t what, int32_t* value, char16_t** text) {
    if (what < 0)
        return false;
    for (int32_t i = 0; i <= what; ++i)
        if (EntityKinds[i].TypeCode == -1)
            return false;
    if (value)
        *value = EntityKinds[what].TypeCode;
    if (text)
        *text = const_cast<char16_t*>(EntityKinds[what].Name);
    return true;
}
