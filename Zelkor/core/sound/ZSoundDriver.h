// The abstract sound driver, the channel record and the kinds of samples.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>

class ZSample;
class ZSampleCollection;
class ZSound;

// The kind of a sample.
enum ZFMS_TYPE : int32_t {
    ZFMS_NONE = 0,
    ZFMS_3DSFX = 1, // an effect positioned in the world
    ZFMS_2DSFX = 2, // interface and ambient sounds
    ZFMS_MUSIC = 3, // streamed Ogg Vorbis
};

// One playing channel. While busy it holds one reference to its sound.
struct ZSOUNDCHANNELINFO {
    float Priority = 0.0f;
    bool Busy = false;
    uint32_t Index = 0;
    ZSound* Sound = nullptr;
};

class ZSoundDriver {
public:
    virtual ~ZSoundDriver();

    virtual void Init(uint32_t unused) = 0;

    virtual void SetMasterVolume(uint32_t volume) = 0;
    virtual uint32_t GetMasterVolume() = 0;
    virtual void Set3DSFXVolume(uint32_t volume) = 0;
    virtual uint32_t Get3DSFXVolume() = 0;
    virtual void Set2DSFXVolume(uint32_t volume) = 0;
    virtual uint32_t Get2DSFXVolume() = 0;
    virtual void SetMusicVolume(uint32_t volume) = 0;
    virtual uint32_t GetMusicVolume() = 0;
    virtual bool IsDopplerEnabled() = 0;
    virtual void DopplerEnable(bool enable) = 0;

    virtual ZSample* CreateSample(const char16_t* name, ZFMS_TYPE kind) = 0;
    virtual void DeleteSample(void* buffer, ZFMS_TYPE kind) = 0;
    virtual int32_t ReloadMusic(const char16_t* name) = 0;

    virtual int32_t PlaySoundW(ZSound* sound, bool clone) = 0;
    virtual void StopPlayingSound(ZSound* sound) = 0;
    virtual void StopPlayingAll() = 0;
    virtual void PauseAll() = 0;
    virtual void ContinueAll() = 0;
    virtual void Update() = 0;

    virtual void SetListenerAbsolutePosition(const ZVector3& position, float dt) = 0;
    virtual ZVector3 GetListenerAbsolutePosition() = 0;
    virtual void SetObjectPosition(ZSound* sound, float dt) = 0;
    virtual void SetObjectFrequency(ZSound* sound) = 0;
    virtual void SetObjectVolume(ZSound* sound) = 0;
    virtual void SetSampleRange(ZSound* sound) = 0;
    virtual bool IsObjectPlaying(ZSound* sound) = 0;
    virtual void UpdateVolumes() = 0;
    virtual ZSOUNDCHANNELINFO* GetFirstFreeChannel(float priority, ZFMS_TYPE kind) = 0;

    // The sample cache: a cached path gains a reference, a new one is created. Null without a cache.
    ZSample* GetSample(const char16_t* path, ZFMS_TYPE kind);
    int32_t RemoveSample(ZSample* sample);
    // Moves the listener by `offset` from where it stands now.
    void MoveListener(const ZVector3& offset, float dt);
    uint32_t Get2DChannelsCount() const { return Channels2DCount; }
    uint32_t Get3DChannelsCount() const { return Channels3DCount; }
    uint32_t GetChannelCount() const { return ChannelCount; }
    // What shakes the active camera (amplitude, duration in seconds) when a sound that may shake it starts near the
    // listener; the engine names it when it is made. Null shakes nothing.
    static void SetCameraShaker(void (*shaker)(float amplitude, float duration)) { CameraShaker = shaker; }

protected:
    // A sound that may shake the camera and starts inside its minimum radius of the listener shakes it the harder
    // and the longer the nearer and the louder it is.
    static void ShakeCameraFor(const ZSound& sound, const ZVector3& listener);

    static inline void (*CameraShaker)(float amplitude, float duration) = nullptr;
    ZSampleCollection* SampleCollection = nullptr;
    uint32_t ChannelCount = 0;
    uint32_t Channels2DCount = 0;
    uint32_t Channels3DCount = 0;
};

// The engine's sound driver, created by ZelkorSoundInit; null before and after.
extern ZSoundDriver* SoundDriver;
