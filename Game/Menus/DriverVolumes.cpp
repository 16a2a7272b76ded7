/*
 * Pushes four volume levels to the global sound driver and then has it apply them.
 * SetDriverVolumesOf reads one player's four volumes from the profile manager and passes them on
 * in the order SetDriverVolumes takes them: 2-D effects, 3-D effects, master, music.
 */
#include "Game/Menus/DriverVolumes.h"

#include "Zelkor/core/sound/ZSoundDriver.h"
#include "Zelkor/game/profiles/ZPlayerProfileManager.h"

void SetDriverVolumes(int32_t sfx2D, int32_t sfx3D, int32_t master, int32_t music) {
    if (!SoundDriver)
        return;
    SoundDriver->Set2DSFXVolume(static_cast<uint32_t>(sfx2D));
    SoundDriver->Set3DSFXVolume(static_cast<uint32_t>(sfx3D));
    SoundDriver->SetMasterVolume(static_cast<uint32_t>(master));
    SoundDriver->SetMusicVolume(static_cast<uint32_t>(music));
    SoundDriver->UpdateVolumes();
}

void SetDriverVolumesOf(const ZPlayerProfileManager& profiles, int32_t player) {
    SetDriverVolumes(profiles.GetPlayerVolumeSFX2D(player), profiles.GetPlayerVolumeSFX3D(player),
                     profiles.GetPlayerVolumeMaster(player), profiles.GetPlayerVolumeMusic(player));
}
