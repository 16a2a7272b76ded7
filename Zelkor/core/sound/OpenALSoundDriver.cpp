// Device set-up and tear-down, volumes, samples and the music stream of the OpenAL sound driver.
#include "Zelkor/core/sound/OpenALSoundDriver.h"

#include "Zelkor/core/sound/OpenALDeviceChoice.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Files/ShownPath.h"
#include "Platform/Win/WinTypes.h"
#include "Platform/Win/Files/DiskFile.h"
#include "Zelkor/core/sound/ZSample.h"
#include "Zelkor/core/sound/ZSampleCollection.h"
#include "Zelkor/core/sound/ZSound.h"
#include "Zelkor/core/sound/ZSoundLog.h"
#include "Zelkor/core/sound/ZSoundProbe.h"
#include "Zelkor/core/sound/ZWavLoader.h"

#include <AL/alut.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

namespace {

uint32_t ClipVolume(uint32_t volume) {
    return std::min<uint32_t>(volume, 255);
}

// The whole file, or nothing when it can't be read. Names match on disk as they would without case.
std::optional<std::vector<uint8_t>> ReadSoundFile(const char16_t* name) {
    std::string disk;
    if (!Win::ResolvePath(std::u16string_view(name), disk))
        return std::nullopt;
    uint32_t length = DiskFile::Length(disk);
    if (length == 0)
        return std::nullopt;
    try {
        std::vector<uint8_t> data(length);
        if (DiskFile::Read(disk, data.data(), length) != length)
            return std::nullopt;
        return data;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The probe leaves the name of a qualifying device in "al.txt"; only whether it holds a byte matters.
bool ProbeFoundDevice() {
    std::FILE* file = std::fopen("al.txt", "rb");
    if (!file)
        return false;
    char name[260];
    size_t got = std::fread(name, 1, sizeof name, file);
    std::fclose(file);
    return got > 0;
}

} // namespace

OpenALSoundDriver::OpenALSoundDriver() : ProbeProgram(DefaultSoundProbe()), StreamScratch(StreamScratchSize) {
    MusicChannelInfo.Index = ZSound::MusicChannel;
    SampleCollection = new ZSampleCollection;
}

OpenALSoundDriver::~OpenALSoundDriver() {
    StopPlayingAll();
    Update();
    StopPlayingAll();
    delete SampleCollection;
    SampleCollection = nullptr;
    Channels.clear();
    if (Context) {
        alDeleteSources(static_cast<ALsizei>(EffectSources.size()), EffectSources.data());
        if (SampleBuffersMade)
            alDeleteBuffers(SampleBufferCount, SampleBuffers);
        if (HasMusicSource) {
            HaltMusic();
            alDeleteSources(1, &MusicSource);
        }
        if (StreamBuffersMade)
            alDeleteBuffers(StreamBufferCount, StreamBuffers);
    }
    Music.Close();
    if (AlutReady)
        alutExit();
    CloseOpenALDevice(SystemOpenAL(), Device, Context);
}

void OpenALSoundDriver::Init(uint32_t) {
    if (Device)
        return;
    OpenDevice();
    if (!Context)
        return;
    alcMakeContextCurrent(Context);
    alGetError();
    alGenBuffers(SampleBufferCount, SampleBuffers);
    SampleBuffersMade = alGetError() == AL_NO_ERROR;
    if (SampleBuffersMade) {
        alGenBuffers(StreamBufferCount, StreamBuffers);
        StreamBuffersMade = alGetError() == AL_NO_ERROR;
    }
    CreateSources();
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    AlutReady = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
}

void OpenALSoundDriver::SetProbe(const std::u16string& program, uint32_t timeoutMs) {
    ProbeProgram = program;
    ProbeTimeout = timeoutMs;
}

void OpenALSoundDriver::OpenDevice() {
    if (RunSoundProbe(ProbeProgram, ProbeTimeout) == ZSoundProbeResult::TimedOut) {
        ZSoundError(u"Sound is off: the sound-device probe did not finish within %u ms", ProbeTimeout);
        return;
    }
    if (ProbeFoundDevice()) {
        OpenALDeviceChoice choice = OpenFirstQualifyingDevice(SystemOpenAL());
        Device = choice.Device;
        Context = choice.Context;
    }
    if (Device)
        return;
    Device = alcOpenDevice(nullptr);
    if (Device)
        Context = alcCreateContext(Device, nullptr);
    if (!Context) {
        CloseOpenALDevice(SystemOpenAL(), Device, nullptr);
        Device = nullptr;
        ZSoundError(u"Sound is off: no OpenAL device could be opened");
    }
}

void OpenALSoundDriver::CreateSources() {
    for (int i = 0; i < MaxSources; ++i) {
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            break;
        alSourcef(source, AL_PITCH, 1.0f);
        alSourcei(source, AL_LOOPING, AL_FALSE);
        if (i == 0) {
            MusicSource = source;
            HasMusicSource = true;
            alSourcef(source, AL_GAIN, 0.5f);
            alSourcef(source, AL_MAX_GAIN, 0.5f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            continue;
        }
        alSourcef(source, AL_REFERENCE_DISTANCE, 100.0f);
        alSourcef(source, AL_MAX_DISTANCE, 150.0f);
        alSourcef(source, AL_GAIN, 0.4f);
        alSourcef(source, AL_MAX_GAIN, 0.5f);
        EffectSources.push_back(source);
    }
    ChannelCount = static_cast<uint32_t>(EffectSources.size());
    if (ChannelCount > 128)
        ChannelCount = 16;
    Channels.assign(ChannelCount, ZSOUNDCHANNELINFO{});
    for (uint32_t i = 0; i < ChannelCount; ++i)
        Channels[i].Index = i;
}

void OpenALSoundDriver::SetMasterVolume(uint32_t volume) {
    MasterVolume = ClipVolume(volume);
}
void OpenALSoundDriver::Set3DSFXVolume(uint32_t volume) {
    Volume3D = ClipVolume(volume);
}
void OpenALSoundDriver::Set2DSFXVolume(uint32_t volume) {
    Volume2D = ClipVolume(volume);
}
void OpenALSoundDriver::SetMusicVolume(uint32_t volume) {
    MusicVolume = ClipVolume(volume);
}

ZSample* OpenALSoundDriver::CreateSample(const char16_t* name, ZFMS_TYPE kind) {
    if (!name || !Context)
        return nullptr;
    void* buffer = nullptr;
    if (kind == ZFMS_3DSFX || kind == ZFMS_2DSFX) {
        if (!SampleBuffersMade || SampleBuffersUsed >= SampleBufferCount)
            return nullptr;
        std::optional<std::vector<uint8_t>> image = ReadSoundFile(name);
        if (!image)
            return nullptr;
        ALuint& slot = SampleBuffers[SampleBuffersUsed];
        if (!LoadWavBuffer(slot, image->data(), image->size())) {
            ZSoundError(u"Could not read WAV file %s", Win::ShownPath(name).c_str());
            return nullptr;
        }
        if (++SampleBuffersUsed == SampleBufferCount)
            return nullptr;
        buffer = &slot;
    } else if (kind == ZFMS_MUSIC) {
        if (!StreamBuffersMade || ReloadMusic(name) != S_OK)
            return nullptr;
        buffer = &StreamBuffers[0];
    } else {
        return nullptr;
    }
    auto* sample = new ZSample;
    sample->SetSample(buffer);
    sample->SetFileName(name);
    sample->SetType(kind);
    return sample;
}

void OpenALSoundDriver::DeleteSample(void* buffer, ZFMS_TYPE kind) {
    // The stream buffers belong to the music stream and live as long as the driver.
    if (!Context || kind == ZFMS_MUSIC || !buffer)
        return;
    auto* slot = static_cast<ALuint*>(buffer);
    if (slot < SampleBuffers || slot >= SampleBuffers + SampleBufferCount || *slot == 0)
        return;
    for (ALuint source : EffectSources) {
        ALint bound = 0;
        alGetSourcei(source, AL_BUFFER, &bound);
        if (static_cast<ALuint>(bound) == *slot) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
    }
    alDeleteBuffers(1, slot);
    *slot = 0;
}

int32_t OpenALSoundDriver::ReloadMusic(const char16_t* name) {
    if (!name || !HasMusicSource || !StreamBuffersMade)
        return E_FAIL;
    std::optional<std::vector<uint8_t>> image = ReadSoundFile(name);
    if (!image)
        return E_FAIL;
    HaltMusic();
    if (!Music.Open(std::move(*image))) {
        ZSoundError(u"Could not read Ogg file from memory: %s", Win::ShownPath(name).c_str());
        return E_FAIL;
    }
    MusicFormat = Music.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    return S_OK;
}

void OpenALSoundDriver::HaltMusic() {
    if (!HasMusicSource)
        return;
    alSourceRewind(MusicSource);
    alSourcei(MusicSource, AL_BUFFER, 0);
}

bool OpenALSoundDriver::FillStreamBuffer(ALuint buffer) {
    long got = Music.Read(StreamScratch.data(), StreamScratch.size());
    if (got <= 0)
        return false;
    alGetError();
    alBufferData(buffer, MusicFormat, StreamScratch.data(), static_cast<ALsizei>(got),
                 static_cast<ALsizei>(Music.Rate()));
    return alGetError() == AL_NO_ERROR;
}

bool OpenALSoundDriver::QueueStreamBuffers() {
    // A looping stream fills every buffer, also for a short piece: the source then holds enough to ride out a
    // stalled update or mixer. A stream played once fills as many as it has data for.
    int filled = 0;
    while (filled < StreamBufferCount && FillStreamBuffer(StreamBuffers[filled]))
        ++filled;
    if (filled == 0)
        return false;
    alGetError();
    alSourceQueueBuffers(MusicSource, filled, StreamBuffers);
    return alGetError() == AL_NO_ERROR;
}

int32_t OpenALSoundDriver::PlayMusic(bool loop) {
    if (!Music.IsOpen())
        return -1;
    Music.SetLooping(loop);
    if (Music.Seekable())
        Music.Rewind();
    HaltMusic();
    if (!QueueStreamBuffers())
        return -1;
    alGetError();
    alSourcePlay(MusicSource);
    return alGetError() == AL_NO_ERROR ? 0 : -1;
}

void OpenALSoundDriver::UpdateMusic() {
    if (!MusicChannelInfo.Sound)
        return;
    // Each played buffer is refilled from the stream, which starts over at its end when it loops. Once the stream
    // gives no more (a piece played once has ended), the buffers still queued play out.
    bool more = true;
    ALint processed = 0;
    alGetSourcei(MusicSource, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(MusicSource, 1, &buffer);
        more = more && FillStreamBuffer(buffer);
        if (more)
            alSourceQueueBuffers(MusicSource, 1, &buffer);
    }
    if (more && SourceState(MusicSource) == AL_STOPPED) {
        // Starved: the decoder fell behind the source. Start again with full buffers.
        alSourcei(MusicSource, AL_BUFFER, 0);
        more = QueueStreamBuffers();
        if (more)
            alSourcePlay(MusicSource);
    }
    ALint state = SourceState(MusicSource);
    MusicChannelInfo.Busy = state == AL_PLAYING;
    // The music ends when its source no longer plays and either the stream gave all it had or the source was
    // halted; a source that ran dry again at once (a mixer catching up after a stall) is restarted at the next
    // update.
    if (state != AL_PLAYING && state != AL_PAUSED && (!more || state != AL_STOPPED))
        ReleaseMusicSound();
}

void OpenALSoundDriver::ReleaseMusicSound() {
    ZSound* sound = MusicChannelInfo.Sound;
    MusicChannelInfo.Sound = nullptr;
    MusicChannelInfo.Busy = false;
    if (sound) {
        sound->SetChannel(ZSound::NoChannel);
        sound->Release();
    }
}
