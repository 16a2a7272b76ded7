/*
 * Wraps one global sound driver behind flat C functions. ZelkorSoundInit creates an OpenAL driver
 * and puts it in the global, deleting any previous one, and ZelkorSoundDestroy deletes it and
 * nulls the global. Every other function tests the global first and, while it is null, does
 * nothing or returns a neutral value: null for samples, 0 for removal and volumes, E_FAIL for
 * music reloading, -1 for playing and false for the playing query.
 */
#include "Zelkor/api/ZSoundExports.h"

#include "Zelkor/core/sound/OpenALSoundDriver.h"

#include "Platform/Win/WinTypes.h"

#include <new>

// Every function is harmless before ZelkorSoundInit and after ZelkorSoundDestroy.

int32_t ZelkorSoundInit(uint8_t unused) {
    // The nothrow form of new yields null instead of throwing, which lets the function report 1
    // and leave the existing driver in place.
    auto* driver = new (std::nothrow) OpenALSoundDriver;
    if (!driver)
        return 1;
    // The old driver is deleted only once the new one exists, so a failed allocation never loses
    // it.
    delete SoundDriver;
    SoundDriver = driver;
    // Init runs after the global is set, and its result is not examined, so 0 is returned even
    // when it fails.
    driver->Init(unused);
    return 0;
}

void ZelkorSoundDestroy() {
    delete SoundDriver;
    SoundDriver = nullptr;
}

ZSample* ZelkorSoundGetSample(const char16_t* path, ZFMS_TYPE kind) {
    return SoundDriver ? SoundDriver->GetSample(path, kind) : nullptr;
}

int32_t ZelkorSoundRemoveSample(ZSample* sample) {
    // A null sample is not forwarded and yields 0.
    return SoundDriver && sample ? SoundDriver->RemoveSample(sample) : 0;
}

ZSample* ZelkorSoundCreateSample(const char16_t* path, ZFMS_TYPE kind) {
    return SoundDriver ? SoundDriver->CreateSample(path, kind) : nullptr;
}

void ZelkorSoundDeleteSample(void* buffer, ZFMS_TYPE kind) {
    if (SoundDriver)
        SoundDriver->DeleteSample(buffer, kind);
}

int32_t ZelkorSoundReloadMusic(const char16_t* path) {
    return SoundDriver ? SoundDriver->ReloadMusic(path) : E_FAIL;
}

int32_t ZelkorSoundPlaySound(ZSound* sound, bool clone) {
    return SoundDriver ? SoundDriver->PlaySoundW(sound, clone) : -1;
}

bool ZelkorSoundIsPlayingSound(ZSound* sound) {
    // Short-circuits to false when there is no driver.
    return SoundDriver && SoundDriver->IsObjectPlaying(sound);
}

void ZelkorSoundStopPlayingSound(ZSound* sound) {
    if (SoundDriver)
        SoundDriver->StopPlayingSound(sound);
}

void ZelkorSoundSetObjectPosition(ZSound* sound, float dt) {
    if (SoundDriver)
        SoundDriver->SetObjectPosition(sound, dt);
}

void ZelkorSoundSetObjectFrequency(ZSound* sound) {
    if (SoundDriver)
        SoundDriver->SetObjectFrequency(sound);
}

void ZelkorSoundSetObjectVolume(ZSound* sound) {
    if (SoundDriver)
        SoundDriver->SetObjectVolume(sound);
}

void ZelkorSoundSetSampleRange(ZSound* sound) {
    if (SoundDriver)
        SoundDriver->SetSampleRange(sound);
}

void ZelkorSoundSetListenerAbsolutePosition(float x, float y, float z, float dt) {
    // The three coordinates are packed into one ZVector3 for the driver.
    if (SoundDriver)
        SoundDriver->SetListenerAbsolutePosition(ZVector3(x, y, z), dt);
}

void ZelkorSoundPauseAll() {
    if (SoundDriver)
        SoundDriver->PauseAll();
}

void ZelkorSoundContinueAll() {
    if (SoundDriver)
        SoundDriver->ContinueAll();
}

void ZelkorSoundUpdate() {
    if (SoundDriver)
        SoundDriver->Update();
}

void ZelkorSoundSetMasterVolume(uint32_t volume) {
    if (SoundDriver)
        SoundDriver->SetMasterVolume(volume);
}

void ZelkorSoundSetMusicVolume(uint32_t volume) {
    if (SoundDriver)
        SoundDriver->SetMusicVolume(volume);
}

void ZelkorSoundSet2DSFXVolume(uint32_t volume) {
    if (SoundDriver)
        SoundDriver->Set2DSFXVolume(volume);
}

void ZelkorSoundSet3DSFXVolume(uint32_t volume) {
    if (SoundDriver)
        SoundDriver->Set3DSFXVolume(volume);
}

uint32_t ZelkorSoundGetMasterVolume() {
    return SoundDriver ? SoundDriver->GetMasterVolume() : 0;
}
uint32_t ZelkorSoundGetMusicVolume() {
    return SoundDriver ? SoundDriver->GetMusicVolume() : 0;
}
uint32_t ZelkorSoundGet2DSFXVolume() {
    return SoundDriver ? SoundDriver->Get2DSFXVolume() : 0;
}
uint32_t ZelkorSoundGet3DSFXVolume() {
    return SoundDriver ? SoundDriver->Get3DSFXVolume() : 0;
}
