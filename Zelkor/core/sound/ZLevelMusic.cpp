#include "Zelkor/core/sound/ZLevelMusic.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

namespace {

constexpr uint32_t FullVolume = 255;

ZLevelMusicSource Source = nullptr;
ZSound* Music = nullptr;
ZSound* SecondSound = nullptr;
// The held music is the one the level script installed.
bool MusicFromScript = false;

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
    MusicFromScript = false;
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
    MusicFromScript = music != nullptr;
    Replace(SecondSound, second);
}

void SilenceLevelScriptMusic() {
    if (!MusicFromScript || !Music)
        return;
    if (SoundDriver && SoundDriver->IsObjectPlaying(Music))
        SoundDriver->StopPlayingSound(Music);
    Music->SetVolume(0);
    if (SoundDriver)
        SoundDriver->SetObjectVolume(Music);
}

ZSound* GetLevelSecondSound() {
    return SecondSound;
}
