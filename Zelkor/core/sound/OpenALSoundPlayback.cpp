// Channels, playing and stopping, volumes and the listener of the OpenAL sound driver.
#include "Zelkor/core/sound/OpenALSoundDriver.h"

#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/nodes/ZNode.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/sound/ZSample.h"
#include "Zelkor/core/sound/ZSound.h"

#include <algorithm>

ALint OpenALSoundDriver::SourceState(ALuint source) const {
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenALSoundDriver::IsStarting(ALuint source) const {
    return std::find(StartList.begin(), StartList.end(), source) != StartList.end();
}

void OpenALSoundDriver::ForgetStart(ALuint source) {
    StartList.erase(std::remove(StartList.begin(), StartList.end(), source), StartList.end());
}

ZSOUNDCHANNELINFO* OpenALSoundDriver::GetFirstFreeChannel(float priority, ZFMS_TYPE kind) {
    if (kind == ZFMS_MUSIC)
        return &MusicChannelInfo;
    for (ZSOUNDCHANNELINFO& channel : Channels)
        if (!channel.Busy) {
            channel.Priority = priority;
            return &channel;
        }
    // Every channel is busy: take the one of lowest priority, if it lies more than 0.1 below the request.
    ZSOUNDCHANNELINFO* taken = nullptr;
    float threshold = priority;
    for (ZSOUNDCHANNELINFO& channel : Channels)
        if (threshold - channel.Priority > 0.1f) {
            threshold = channel.Priority;
            taken = &channel;
        }
    if (!taken)
        return nullptr;
    taken->Priority = priority;
    if (taken->Sound) {
        ALuint source = EffectSources[taken->Index];
        alSourceStop(source);
        ForgetStart(source);
        ZSound* evicted = taken->Sound;
        taken->Sound = nullptr;
        evicted->SetChannel(ZSound::NoChannel);
        evicted->Release();
    }
    return taken;
}

int32_t OpenALSoundDriver::PlaySoundW(ZSound* sound, bool clone) {
    if (!sound || !sound->GetSample() || !sound->GetSample()->GetSample() || sound->GetVolume() == 0 || !Context)
        return -1;
    // The channel holds one reference: a copy's first (made by the sound manager, so the same sound can sound
    // several times at once), or one more on the sound itself.
    ZSound* played = sound;
    if (clone)
        played = static_cast<ZSound*>(ZClassFarm::GetInstance().CloneObject(sound, nullptr));
    else
        played->AddRef();
    if (!played)
        return -1;
    ZFMS_TYPE kind = played->GetKind();
    // A one-shot positioned sound that still plays isn't started again.
    if (!clone && kind == ZFMS_3DSFX && played->GetLoopCount() == 0 && IsObjectPlaying(played)) {
        int32_t channel = played->GetChannel();
        played->Release();
        return channel;
    }
    ZVector3 listener = GetListenerAbsolutePosition();
    ShakeCameraFor(*played, listener);
    float priority = kind == ZFMS_MUSIC ? 1000000.0f : played->GetPriority(listener);
    ZSOUNDCHANNELINFO* channel = GetFirstFreeChannel(priority, kind);
    if (!channel) {
        played->Release();
        return -1;
    }
    if (kind == ZFMS_MUSIC) {
        if (MusicChannelInfo.Sound == played)
            played->Release(); // it keeps the reference it already holds
        else
            ReleaseMusicSound();
        // Music loops while its loop count is not 0; a piece with loop count 0 (a jingle) plays once.
        if (PlayMusic(played->GetLoopCount() != 0) != 0) {
            if (MusicChannelInfo.Sound != played)
                played->Release();
            return -1;
        }
    } else {
        ALuint source = EffectSources[channel->Index];
        const ALuint buffer = *static_cast<const ALuint*>(played->GetSample()->GetSample());
        alGetError();
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        if (alGetError() != AL_NO_ERROR) {
            played->Release();
            return -1;
        }
        const ZVector3& at = kind == ZFMS_3DSFX ? played->GetPosition() : listener;
        alSource3f(source, AL_POSITION, at.x, at.y, -at.z);
        alSourcei(source, AL_SOURCE_RELATIVE, kind == ZFMS_3DSFX ? AL_FALSE : AL_TRUE);
        if (kind == ZFMS_2DSFX)
            played->SetPriorityProperty(255);
        if (!IsStarting(source))
            StartList.push_back(source);
    }
    channel->Busy = true;
    channel->Priority = priority;
    channel->Sound = played;
    played->SetChannel(static_cast<int32_t>(channel->Index));
    SetObjectVolume(played);
    return 0;
}

bool OpenALSoundDriver::IsObjectPlaying(ZSound* sound) {
    if (!sound || !sound->GetSample() || sound->GetChannel() == ZSound::NoChannel || !Context)
        return false;
    if (sound->GetKind() == ZFMS_MUSIC)
        return MusicChannelInfo.Sound == sound && SourceState(MusicSource) == AL_PLAYING;
    auto index = static_cast<uint32_t>(sound->GetChannel());
    if (index >= Channels.size() || Channels[index].Sound != sound)
        return false;
    ALuint source = EffectSources[index];
    return IsStarting(source) || SourceState(source) == AL_PLAYING;
}

bool OpenALSoundDriver::IsHeld(ZSound* sound) {
    if (IsObjectPlaying(sound))
        return true;
    if (!sound || sound->GetChannel() == ZSound::NoChannel || sound->GetKind() == ZFMS_MUSIC)
        return false;
    auto index = static_cast<uint32_t>(sound->GetChannel());
    return index < Channels.size() && Channels[index].Sound == sound && SourceState(EffectSources[index]) == AL_PAUSED;
}

void OpenALSoundDriver::StopPlayingSound(ZSound* sound) {
    if (!sound || !Context)
        return;
    if (sound->GetKind() == ZFMS_MUSIC) {
        if (MusicChannelInfo.Sound == sound)
            HaltMusic();
        return;
    }
    if (!IsHeld(sound))
        return;
    ALuint source = EffectSources[static_cast<uint32_t>(sound->GetChannel())];
    ForgetStart(source);
    alSourceStop(source);
}

void OpenALSoundDriver::StopPlayingAll() {
    if (!Context)
        return;
    std::vector<ALuint> sources;
    for (const ZSOUNDCHANNELINFO& channel : Channels)
        sources.push_back(EffectSources[channel.Index]);
    if (!sources.empty())
        alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
    StartList.clear();
    HaltMusic();
    Update();
}

void OpenALSoundDriver::PauseAll() {
    if (!Context)
        return;
    for (const ZSOUNDCHANNELINFO& channel : Channels)
        alSourcePause(EffectSources[channel.Index]);
    if (HasMusicSource)
        alSourcePause(MusicSource);
}

void OpenALSoundDriver::ContinueAll() {
    if (!Context)
        return;
    // Only paused sources resume: a source whose sound ended keeps its buffer and would start it over.
    for (const ZSOUNDCHANNELINFO& channel : Channels)
        if (SourceState(EffectSources[channel.Index]) == AL_PAUSED)
            alSourcePlay(EffectSources[channel.Index]);
    if (HasMusicSource && SourceState(MusicSource) == AL_PAUSED)
        alSourcePlay(MusicSource);
}

void OpenALSoundDriver::ClearChannel(ZSOUNDCHANNELINFO& channel) {
    ZSound* sound = channel.Sound;
    channel.Sound = nullptr;
    channel.Busy = false;
    channel.Priority = 0.0f;
    if (sound) {
        sound->SetChannel(ZSound::NoChannel);
        sound->Release();
    }
}

void OpenALSoundDriver::Update() {
    if (!Context)
        return;
    ZProfileManager::StartProfile(u"UpdateSound");
    ZVector3 listener = GetListenerAbsolutePosition();
    UpdateMusic();
    for (ZSOUNDCHANNELINFO& channel : Channels) {
        if (channel.Sound && IsHeld(channel.Sound)) {
            channel.Busy = true;
            channel.Priority = channel.Sound->GetPriority(listener);
            continue;
        }
        alSourceStop(EffectSources[channel.Index]);
        ClearChannel(channel);
    }
    if (!StartList.empty()) {
        alSourcePlayv(static_cast<ALsizei>(StartList.size()), StartList.data());
        StartList.clear();
    }
    ZProfileManager::StopProfile();
}

void OpenALSoundDriver::SetObjectVolume(ZSound* sound) {
    if (!IsObjectPlaying(sound))
        return;
    const float volume = static_cast<float>(sound->GetVolume());
    const float scale = 0.5f * (volume / 255.0f) * (static_cast<float>(MasterVolume) / 255.0f);
    switch (sound->GetKind()) {
    case ZFMS_3DSFX: {
        ALuint source = EffectSources[static_cast<uint32_t>(sound->GetChannel())];
        alSourcef(source, AL_GAIN, scale * static_cast<float>(Volume3D) / 255.0f);
        alSourcef(source, AL_REFERENCE_DISTANCE, volume * 0.4f);
        alSourcef(source, AL_MAX_DISTANCE, volume * 0.7f);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        break;
    }
    case ZFMS_2DSFX: {
        ALuint source = EffectSources[static_cast<uint32_t>(sound->GetChannel())];
        alSourcef(source, AL_GAIN, scale * static_cast<float>(Volume2D) / 255.0f);
        alSourcef(source, AL_REFERENCE_DISTANCE, 1000.0f);
        alSourcef(source, AL_MAX_DISTANCE, 1000.0f);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        break;
    }
    case ZFMS_MUSIC:
        alSourcef(MusicSource, AL_GAIN, scale * static_cast<float>(MusicVolume) / 255.0f);
        break;
    case ZFMS_NONE:
        break;
    }
}

void OpenALSoundDriver::UpdateVolumes() {
    for (const ZSOUNDCHANNELINFO& channel : Channels)
        SetObjectVolume(channel.Sound);
    SetObjectVolume(MusicChannelInfo.Sound);
}

void OpenALSoundDriver::SetObjectPosition(ZSound* sound, float) {
    if (!IsObjectPlaying(sound) || sound->GetKind() == ZFMS_MUSIC)
        return;
    const ZVector3& at = sound->GetPosition();
    alSource3f(EffectSources[static_cast<uint32_t>(sound->GetChannel())], AL_POSITION, at.x, at.y, -at.z);
}

// With an active camera the listener also faces the way it looks (its forward and up rows) and, with Doppler on,
// moves as fast as it did since the last call.
void OpenALSoundDriver::SetListenerAbsolutePosition(const ZVector3& position, float dt) {
    if (!Context)
        return;
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    ZNode* camera = Global ? Global->CameraNode() : nullptr;
    if (!camera)
        return;
    const float* m = camera->GetTransformationM().m;
    const float orientation[6] = {m[8], m[9], -m[10], m[4], m[5], -m[6]};
    alListenerfv(AL_ORIENTATION, orientation);
    const ZVector3 at = camera->GetPosition();
    if (Doppler && HasCameraPosition && dt > 0.0f) {
        const ZVector3 velocity = (at - CameraPosition) / dt;
        alListener3f(AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
    }
    CameraPosition = at;
    HasCameraPosition = true;
}

ZVector3 OpenALSoundDriver::GetListenerAbsolutePosition() {
    ZVector3 position;
    if (Context) {
        alGetListener3f(AL_POSITION, &position.x, &position.y, &position.z);
        position.z = -position.z;
    }
    return position;
}
