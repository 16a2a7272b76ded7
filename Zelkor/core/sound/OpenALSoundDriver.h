// The sound driver over OpenAL: prioritised effect channels, a streamed music source and the listener.
#pragma once

#include "Zelkor/core/sound/ZOggStream.h"
#include "Zelkor/core/sound/ZSoundDriver.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <string>
#include <vector>

class OpenALSoundDriver : public ZSoundDriver {
public:
    static constexpr int SampleBufferCount = 800;
    static constexpr int StreamBufferCount = 16;
    static constexpr int MaxSources = 133;
    static constexpr size_t StreamScratchSize = 131072;
    // How long Init waits for the device probe before sound counts as unavailable.
    static constexpr uint32_t ProbeTimeoutMs = 10000;

    OpenALSoundDriver();
    ~OpenALSoundDriver() override;

    // Runs the device probe (at most ProbeTimeoutMs), opens the device and makes the buffers and sources.
    void Init(uint32_t unused) override;
    // The probe program Init runs and how long it waits for it; the probe beside the executable by default.
    void SetProbe(const std::u16string& program, uint32_t timeoutMs);

    void SetMasterVolume(uint32_t volume) override;
    uint32_t GetMasterVolume() override { return MasterVolume; }
    void Set3DSFXVolume(uint32_t volume) override;
    uint32_t Get3DSFXVolume() override { return Volume3D; }
    void Set2DSFXVolume(uint32_t volume) override;
    uint32_t Get2DSFXVolume() override { return Volume2D; }
    void SetMusicVolume(uint32_t volume) override;
    uint32_t GetMusicVolume() override { return MusicVolume; }
    bool IsDopplerEnabled() override { return Doppler; }
    void DopplerEnable(bool enable) override { Doppler = enable; }

    ZSample* CreateSample(const char16_t* name, ZFMS_TYPE kind) override;
    void DeleteSample(void* buffer, ZFMS_TYPE kind) override;
    int32_t ReloadMusic(const char16_t* name) override;

    int32_t PlaySoundW(ZSound* sound, bool clone) override;
    void StopPlayingSound(ZSound* sound) override;
    void StopPlayingAll() override;
    void PauseAll() override;
    void ContinueAll() override;
    void Update() override;

    void SetListenerAbsolutePosition(const ZVector3& position, float dt) override;
    ZVector3 GetListenerAbsolutePosition() override;
    void SetObjectPosition(ZSound* sound, float dt) override;
    void SetObjectFrequency(ZSound*) override {}
    void SetObjectVolume(ZSound* sound) override;
    void SetSampleRange(ZSound*) override {}
    bool IsObjectPlaying(ZSound* sound) override;
    void UpdateVolumes() override;
    ZSOUNDCHANNELINFO* GetFirstFreeChannel(float priority, ZFMS_TYPE kind) override;

    // True once a device and context are open; without them every operation does nothing.
    bool HasDevice() const { return Context != nullptr; }
    const ZSOUNDCHANNELINFO& GetChannelInfo(uint32_t index) const { return Channels[index]; }
    ALuint GetMusicSource() const { return MusicSource; }

private:
    void OpenDevice();
    void CreateSources();
    // Releases a channel's sound and clears it; the sound forgets the channel.
    void ClearChannel(ZSOUNDCHANNELINFO& channel);
    // True while the sound plays, waits to start or is paused: its channel keeps it.
    bool IsHeld(ZSound* sound);
    ALint SourceState(ALuint source) const;
    bool IsStarting(ALuint source) const;
    void ForgetStart(ALuint source);
    // Starts the stream from its beginning; a looping one starts over each time it ends.
    int32_t PlayMusic(bool loop);
    // Halts the music source so that Update doesn't take it for starved, and detaches its buffers.
    void HaltMusic();
    bool FillStreamBuffer(ALuint buffer);
    // Fills and queues as many stream buffers as the stream gives; false when not even one.
    bool QueueStreamBuffers();
    void UpdateMusic();
    void ReleaseMusicSound();

    std::u16string ProbeProgram;
    uint32_t ProbeTimeout = ProbeTimeoutMs;
    bool Doppler = false;
    // Where the active camera stood at the last listener update, for the Doppler velocity.
    ZVector3 CameraPosition;
    bool HasCameraPosition = false;
    uint32_t MusicVolume = 255;
    uint32_t Volume2D = 255;
    uint32_t Volume3D = 255;
    uint32_t MasterVolume = 255;
    std::vector<ZSOUNDCHANNELINFO> Channels;
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    bool AlutReady = false;
    ALuint SampleBuffers[SampleBufferCount] = {};
    int SampleBuffersUsed = 0;
    bool SampleBuffersMade = false;
    std::vector<ALuint> EffectSources;
    std::vector<ALuint> StartList;
    ZOggStream Music;
    ALuint StreamBuffers[StreamBufferCount] = {};
    bool StreamBuffersMade = false;
    ALuint MusicSource = 0;
    bool HasMusicSource = false;
    ZSOUNDCHANNELINFO MusicChannelInfo;
    ALenum MusicFormat = AL_FORMAT_STEREO16;
    std::vector<char> StreamScratch;
};
