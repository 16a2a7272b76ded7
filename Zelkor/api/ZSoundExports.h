// The flat sound functions of the engine; all act on the exported driver `SoundDriver`.
#pragma once

#include "Zelkor/core/sound/ZSoundDriver.h"

#include <cstdint>

extern "C" {
// Creates the OpenAL driver and runs its Init; 1 when it can't be allocated, else 0 (also without a device).
int32_t ZelkorSoundInit(uint8_t unused);
void ZelkorSoundDestroy();
ZSample* ZelkorSoundGetSample(const char16_t* path, ZFMS_TYPE kind);
int32_t ZelkorSoundRemoveSample(ZSample* sample);
ZSample* ZelkorSoundCreateSample(const char16_t* path, ZFMS_TYPE kind);
void ZelkorSoundDeleteSample(void* buffer, ZFMS_TYPE kind);
int32_t ZelkorSoundReloadMusic(const char16_t* path);
int32_t ZelkorSoundPlaySound(ZSound* sound, bool clone);
bool ZelkorSoundIsPlayingSound(ZSound* sound);
void ZelkorSoundStopPlayingSound(ZSound* sound);
void ZelkorSoundSetObjectPosition(ZSound* sound, float dt);
void ZelkorSoundSetObjectFrequency(ZSound* sound);
void ZelkorSoundSetObjectVolume(ZSound* sound);
void ZelkorSoundSetSampleRange(ZSound* sound);
void ZelkorSoundSetListenerAbsolutePosition(float x, float y, float z, float dt);
void ZelkorSoundPauseAll();
void ZelkorSoundContinueAll();
void ZelkorSoundUpdate();
void ZelkorSoundSetMasterVolume(uint32_t volume);
void ZelkorSoundSetMusicVolume(uint32_t volume);
void ZelkorSoundSet2DSFXVolume(uint32_t volume);
void ZelkorSoundSet3DSFXVolume(uint32_t volume);
uint32_t ZelkorSoundGetMasterVolume();
uint32_t ZelkorSoundGetMusicVolume();
uint32_t ZelkorSoundGet2DSFXVolume();
uint32_t ZelkorSoundGet3DSFXVolume();
}
