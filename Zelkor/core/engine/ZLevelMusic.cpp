#include "Zelkor/core/engine/ZLevelMusic.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

namespace {

constexpr uint32_t FullVolume = 255;

ZLevelMusicSource Source = nullptr;
ZSound* Music = nullptr;
ZSound* SecondSound = nullptr;

void Replace(ZSound*& held, ZSound* sound) {
    if (held)
        held->Release();
    held = sound;
}

void Play(ZSound* sound) {
    if (!SoundDriver || !sound)
        return;
    SoundDriver->SetObjectVolume(sound);
    SoundDriver->PlaySoundW(sound, false);
}

} // namespace

void SetLevelMusicSource(ZLevelMusicSource source) {
    Source = source;
}

void StartLevelMusic() {
    ReleaseLevelMusic();
    const std::u16string name = Source ? Source() : std::u16string();
    if (name.empty())
        return;
    ZObject* found = ZClassFarm::GetInstance().GetObjectW(ZCLSID_SOUND, name.c_str());
    Music = dynamic_cast<ZSound*>(found);
    if (!Music) {
        if (found)
            found->Release();
        return;
    }
    Music->SetVolume(FullVolume);
    Play(Music);
}

void ReplayLevelMusic() {
    Play(Music);
}

void ReleaseLevelMusic() {
    Replace(Music, nullptr);
    Replace(SecondSound, nullptr);
}

void ReleaseLevelSecondSound() {
    Replace(SecondSound, nullptr);
}

ZSound* GetLevelMusic() {
    return Music;
}

void SetLevelSounds(ZSound* music, ZSound* second) {
    Replace(Music, music);
    Replace(SecondSound, second);
}

ZSound* GetLevelSecondSound() {
    return SecondSound;
}
