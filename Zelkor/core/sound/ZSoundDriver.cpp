#include "Zelkor/core/sound/ZSoundDriver.h"

#include "Zelkor/core/sound/ZSampleCollection.h"
#include "Zelkor/core/sound/ZSound.h"

ZSoundDriver* SoundDriver = nullptr;

ZSoundDriver::~ZSoundDriver() = default;

ZSample* ZSoundDriver::GetSample(const char16_t* path, ZFMS_TYPE kind) {
    return SampleCollection ? SampleCollection->GetSample(path, kind) : nullptr;
}

int32_t ZSoundDriver::RemoveSample(ZSample* sample) {
    return SampleCollection ? SampleCollection->RemoveSample(sample) : 0;
}

void ZSoundDriver::MoveListener(const ZVector3& offset, float dt) {
    SetListenerAbsolutePosition(GetListenerAbsolutePosition() + offset, dt);
}

void ZSoundDriver::ShakeCameraFor(const ZSound& sound, const ZVector3& listener) {
    const float radius = sound.GetMinRadius();
    if (!CameraShaker || !sound.CanShakeCamera() || radius <= 0.0f)
        return;
    const float distance = (sound.GetPosition() - listener).Length();
    if (distance >= radius)
        return;
    const float share = distance / radius;
    CameraShaker(1.0f - share, float(sound.GetVolume()) / 512.0f + share);
}
