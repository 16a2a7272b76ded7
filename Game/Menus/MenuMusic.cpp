/*
 * Plays a named sound from the class farm and keeps one reference to it until the next Play or the
 * destructor releases it.
 */
#include "Game/Menus/MenuMusic.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/objects/ZTCLSID.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

namespace {

constexpr uint32_t FullVolume = 255;

} // namespace

ZMenuMusic::~ZMenuMusic() {
    Drop();
}

void ZMenuMusic::Drop() {
    if (Current)
        Current->Release();
    Current = nullptr;
}

void ZMenuMusic::Play(const char16_t* name) {
    // The old sound is released first, so a failed lookup leaves no sound kept.
    Drop();
    ZClassFarm* farm = ZClassFarm::GetExistingInstance();
    if (farm && farm->GetManager(ZCLSID_SOUND))
        Current = static_cast<ZSound*>(farm->GetObjectW(ZCLSID_SOUND, name));
    if (!Current || !SoundDriver)
        return;
    // The sound is set to 255, its full volume, and the driver takes that volume from it before
    // playing; the play call's result is ignored.
    Current->SetVolume(FullVolume);
    SoundDriver->SetObjectVolume(Current);
    (void)SoundDriver->PlaySoundW(Current, false);
}
