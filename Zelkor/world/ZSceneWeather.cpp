// The weather's effect on the units the level places: rain and a sky without sun shorten their sight, slow them and
// spoil their weapons' aim.
#include "Zelkor/scene/ZSceneManager.h"

#include "Zelkor/engine/Zelkor.h"
#include "Zelkor/core/objects/ZObjectProperty.h"
#include "Zelkor/units/movement/ZMovableEntity.h"
#include "Zelkor/units/entities/ZWeaponEntity.h"

namespace {

constexpr uint32_t WeatherSun = 0x1;
constexpr uint32_t WeatherRainBit = 0x2;
constexpr float WeatherFactor = 0.66f;

// The float property scaled by the factor; it is not saved with the object (the description keeps the clear-weather
// value) and its owner is told of the change.
void Scale(ZObjectPropertiesHolder& owner, const char16_t* name, float factor) {
    ZObjectProperty* property = owner.GetProperty(name);
    if (!property || property->GetType() != ZCLSID_FLOAT)
        return;
    const float value = *static_cast<const float*>(property->GetPropertyValue()) * factor;
    property->SetValue(&value);
    property->SetSetFlag(false);
    owner.PropertyChanged(property);
}

} // namespace

void ZSceneManager::AdjustUnitParamsForWeather(ZMovableEntity* unit) {
    const Zelkor* engine = Zelkor::GetExistingInstance();
    if (!unit || !engine)
        return;
    const uint32_t weather = engine->GetWeather();
    float factor = 1.0f;
    if (weather & WeatherRainBit)
        factor = WeatherFactor;
    if (!(weather & WeatherSun))
        factor *= WeatherFactor;
    if (factor >= 1.0f)
        return;
    Scale(*unit, u"ViewingRange", factor);
    Scale(*unit, u"MaxSpeed", factor);
    for (int32_t i = 0; i < unit->GetWeaponsCount(); ++i)
        if (ZWeaponEntity* weapon = unit->GetWeapon(i))
            Scale(*weapon, u"Accuracy", factor);
}
