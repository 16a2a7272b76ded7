#include "Platform/DirectShow/AudioOutput.h"

#include "Platform/DirectShow/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <vector>

namespace DirectShow {

namespace {

using SetThreadContext = ALCboolean(ALC_APIENTRY*)(ALCcontext*);

// The per-thread context call of OpenAL Soft; null where the library lacks it.
SetThreadContext ThreadContextCall() {
    if (!alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
        return nullptr;
    return reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
}

// Sound that starts within this of where the queued sound ends follows it directly; a longer gap is filled
// with silence, up to kLongestSilence (a longer one is a jump the clock follows instead).
constexpr REFERENCE_TIME kGapTolerance = UNITS / 1000;
constexpr REFERENCE_TIME kLongestSilence = 2 * UNITS;

} // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(const AudioFormat& format) {
    std::unique_ptr<AudioOutput> output(new AudioOutput);
    if (!alcGetCurrentContext()) {
        SetThreadContext setThreadContext = ThreadContextCall();
        ALCdevice* device = setThreadContext ? alcOpenDevice(nullptr) : nullptr;
        ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
        if (!context || !setThreadContext(context)) {
            LogError("no sound device for the video's sound");
            if (context)
                alcDestroyContext(context);
            if (device)
                alcCloseDevice(device);
            return nullptr;
        }
        output->ownDevice_ = device;
        output->ownContext_ = context;
    }
    alGetError();
    alGenSources(1, &output->source_);
    if (alGetError() != AL_NO_ERROR) {
        LogError("cannot make a sound source for the video");
        output->source_ = 0;
        return nullptr;
    }
    output->format_ = format.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    output->sampleRate_ = format.sampleRate;
    output->frameBytes_ = format.channels == 2 ? 4 : 2;
    return output;
}

AudioOutput::~AudioOutput() {
    if (source_) {
        Flush();
        alDeleteSources(1, &source_);
    }
    if (ownContext_) {
        ThreadContextCall()(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(ownContext_));
        alcCloseDevice(static_cast<ALCdevice*>(ownDevice_));
    }
}

REFERENCE_TIME AudioOutput::FramesToTime(int64_t frames) const {
    return sampleRate_ > 0 ? frames * UNITS / sampleRate_ : 0;
}

int64_t AudioOutput::TimeToFrames(REFERENCE_TIME time) const {
    return time * sampleRate_ / UNITS;
}

int AudioOutput::SourceState() const {
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

void AudioOutput::QueueBuffer(const void* bytes, size_t size, REFERENCE_TIME start) {
    // An error left by an earlier call on the shared context is not this buffer's.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format_, bytes, ALsizei(size), sampleRate_);
    alSourceQueueBuffers(source_, 1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return;
    }
    pieces_.push_back({start, int64_t(size) / frameBytes_});
}

void AudioOutput::Queue(std::span<const uint8_t> samples, REFERENCE_TIME start, REFERENCE_TIME clock) {
    // A stopped source has played all it holds; what is queued now must not count among it.
    if (SourceState() == AL_STOPPED)
        Flush();
    const REFERENCE_TIME queuedEnd =
        pieces_.empty() ? clock : pieces_.back().start + FramesToTime(pieces_.back().frames);
    const REFERENCE_TIME gap = start - queuedEnd;
    if (gap > kGapTolerance && gap <= kLongestSilence) {
        silence_.assign(size_t(TimeToFrames(gap) * frameBytes_), 0);
        if (!silence_.empty())
            QueueBuffer(silence_.data(), silence_.size(), queuedEnd);
    }
    QueueBuffer(samples.data(), samples.size(), start);
}

std::optional<REFERENCE_TIME> AudioOutput::PlayedTime() const {
    if (SourceState() != AL_PLAYING)
        return std::nullopt;
    // The offset counts from the first buffer still in the source's queue, the first piece.
    ALint offset = 0;
    alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
    int64_t left = offset;
    for (const Piece& piece : pieces_) {
        if (left < piece.frames)
            return piece.start + FramesToTime(left);
        left -= piece.frames;
    }
    return std::nullopt;
}

void AudioOutput::Service(bool running, LONG volume, double rate) {
    const int state = SourceState();
    if (state == AL_STOPPED) {
        // Stopped by running out: everything queued was played.
        Flush();
    } else if (state == AL_PLAYING || state == AL_PAUSED) {
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        if (processed > 0) {
            std::vector<ALuint> buffers(size_t(processed), 0);
            alSourceUnqueueBuffers(source_, processed, buffers.data());
            alDeleteBuffers(processed, buffers.data());
            for (ALint i = 0; i < processed && !pieces_.empty(); ++i)
                pieces_.pop_front();
        }
    }
    alSourcef(source_, AL_GAIN, volume <= -10000 ? 0.0f : float(std::pow(10.0, volume / 2000.0)));
    alSourcef(source_, AL_PITCH, float(rate));
    if (running && SourceState() != AL_PLAYING && !pieces_.empty())
        alSourcePlay(source_);
    else if (!running && SourceState() == AL_PLAYING)
        alSourcePause(source_);
}

void AudioOutput::Flush() {
    alSourceStop(source_);
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0) {
        std::vector<ALuint> buffers(size_t(queued), 0);
        alSourceUnqueueBuffers(source_, queued, buffers.data());
        alDeleteBuffers(queued, buffers.data());
    }
    alSourceRewind(source_);
    pieces_.clear();
    alGetError();
}

} // namespace DirectShow
