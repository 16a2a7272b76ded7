#include "Zelkor/scene/lights/ZSunMorpher.h"

#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/scene/lights/ZSun.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr float LongFrame = 1.0f;
constexpr float FlashDuration = 0.05f;
constexpr float ThunderOff = 3.4e38f;
constexpr float RandMax = 32767.0f;

// The C library's generator, 0 to 32767 whatever the platform's RAND_MAX.
int32_t Rand() {
    return std::rand() & 0x7FFF;
}

ZVector3 Lerp(const ZVector3& a, const ZVector3& b, float f) {
    return a + (b - a) * f;
}

ZColorRGB Lerp(const ZColorRGB& a, const ZColorRGB& b, float f) {
    return ZColorRGB(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f);
}

} // namespace

ZSunMorpher::ZSunMorpher() : Diffuse(1.0f, 1.0f, 1.0f), Ambient(1.0f, 1.0f, 1.0f) {
    Reset();
}

ZSunMorpher::~ZSunMorpher() {
    Reset();
}

void ZSunMorpher::Reset() {
    Clock = 0.0f;
    Times.clear();
    Directions.clear();
    Diffuses.clear();
    Ambients.clear();
    AddValue(0.0f, ZVector3(-0.49f, 0.86f, 0.14f), ZColorRGB(0.3882f, 0.4f, 0.4666f),
             ZColorRGB(0.8705f, 0.8705f, 0.8705f));
    Lightning = false;
    FlashKind = 0;
    FlashTimer = NextFlashTimer = ThunderTimer = 0.0f;
    ReleaseThunder();
}

void ZSunMorpher::ReleaseThunder() {
    for (ZSound*& sound : Thunder) {
        if (sound)
            sound->Release();
        sound = nullptr;
    }
}

void ZSunMorpher::AddValue(float time, const ZVector3& direction, const ZColorRGB& ambient, const ZColorRGB& diffuse) {
    const auto at = std::lower_bound(Times.begin(), Times.end(), time);
    const auto index = std::distance(Times.begin(), at);
    if (at != Times.end() && *at == time) {
        Directions[index] = direction;
        Ambients[index] = ambient;
        Diffuses[index] = diffuse;
        return;
    }
    Times.insert(at, time);
    Directions.insert(Directions.begin() + index, direction);
    Ambients.insert(Ambients.begin() + index, ambient);
    Diffuses.insert(Diffuses.begin() + index, diffuse);
}

bool ZSunMorpher::GetValue(int32_t index, float& time, ZVector3& direction, ZColorRGB& ambient,
                           ZColorRGB& diffuse) const {
    if (index < 0 || index >= GetKeyCount())
        return false;
    time = Times[index];
    direction = Directions[index];
    ambient = Ambients[index];
    diffuse = Diffuses[index];
    return true;
}

void ZSunMorpher::DeleteValue(int32_t index) {
    if (index < 0 || index >= GetKeyCount())
        return;
    Times.erase(Times.begin() + index);
    Directions.erase(Directions.begin() + index);
    Ambients.erase(Ambients.begin() + index);
    Diffuses.erase(Diffuses.begin() + index);
}

void ZSunMorpher::UpdateValue(int32_t index, float time, const ZVector3& direction, const ZColorRGB& ambient,
                              const ZColorRGB& diffuse) {
    if (index < 0 || index >= GetKeyCount())
        return;
    if (GetKeyCount() > 1) {
        DeleteValue(index);
        AddValue(time, direction, ambient, diffuse);
        return;
    }
    Times[index] = time;
    Directions[index] = direction;
    Ambients[index] = ambient;
    Diffuses[index] = diffuse;
}

void ZSunMorpher::AddLightning() {
    Lightning = true;
    const char16_t* const names[ThunderCount] = {u"thunder01", u"thunder02", u"thunder03", u"thunder04", u"thunder05"};
    for (int32_t i = 0; i < ThunderCount; ++i) {
        if (Thunder[i])
            continue;
        ZObject* sound = ZClassFarm::GetInstance().GetObjectW(ZCLSID_SOUND, names[i]);
        Thunder[i] = sound && sound->GetClassID() == ZCLSID_SOUND ? static_cast<ZSound*>(sound) : nullptr;
        if (sound && !Thunder[i])
            sound->Release();
    }
}

void ZSunMorpher::Blend() {
    const auto next = std::find_if(Times.begin(), Times.end(), [this](float time) { return !(time < Clock); });
    size_t index = 0;
    float f = 0.0f;
    if (next == Times.end()) {
        index = Times.size() - 1;
    } else if (next != Times.begin()) {
        index = size_t(std::distance(Times.begin(), next));
        const float span = Times[index] - Times[index - 1];
        f = span > 0.0f ? (Clock - Times[index - 1]) / span : 1.0f;
        Direction = Lerp(Directions[index - 1], Directions[index], f);
        Diffuse = Lerp(Diffuses[index - 1], Diffuses[index], f);
        Ambient = Lerp(Ambients[index - 1], Ambients[index], f);
        return;
    }
    Direction = Directions[index];
    Diffuse = Diffuses[index];
    Ambient = Ambients[index];
}

void ZSunMorpher::PlayLightning(float step) {
    FlashTimer -= step;
    NextFlashTimer -= step;
    ThunderTimer -= step;
    if (NextFlashTimer < 0.0f) {
        FlashTimer = FlashDuration;
        ThunderTimer = float(Rand()) / RandMax;
        if (FlashKind == 1) {
            FlashKind = 0;
        } else if (Rand() <= 16383) {
            NextFlashTimer = 5.0f + 20.0f * float(Rand()) / RandMax;
        } else {
            FlashKind = 1;
            NextFlashTimer = 0.1f;
        }
    }
    if (FlashTimer > 0.0f) {
        if (FlashKind == 0) {
            Ambient = ZColorRGB(0.3f, 0.3f, 0.5f);
            Diffuse = ZColorRGB(0.6f, 0.6f, 0.7f);
            Direction = ZVector3(0.49f, 0.86f, 0.14f);
        } else {
            Ambient = ZColorRGB(0.3f, 0.3f, 0.4f);
            Diffuse = ZColorRGB(0.6f, 0.6f, 0.75f);
            Direction = ZVector3(0.14f, 0.86f, 0.49f);
        }
    }
    if (ThunderTimer < 0.0f) {
        ThunderTimer = ThunderOff;
        ZSound* thunder = Thunder[Rand() % ThunderCount];
        if (thunder && SoundDriver)
            SoundDriver->PlaySoundW(thunder, false);
    }
}

void ZSunMorpher::Calculate(float step) {
    if (step < LongFrame)
        Clock += step;
    if (!Times.empty())
        Blend();
    if (Lightning)
        PlayLightning(step);
    ZSun* sun = Global ? Global->Sun : nullptr;
    if (!sun)
        return;
    bool changed = false;
    if (!(sun->GetAmbient() == Ambient)) {
        sun->SetAmbient(Ambient);
        changed = true;
    }
    if (!(sun->GetDiffuse() == Diffuse)) {
        sun->SetDiffuse(Diffuse);
        changed = true;
    }
    if (!(sun->GetDirection() == Direction)) {
        sun->SetDirection(Direction);
        changed = true;
    }
    if (changed && ShadowMapRequest)
        ShadowMapRequest();
}
