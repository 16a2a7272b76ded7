// Plays 16-bit sound through OpenAL: a source fed with a queue of buffers, each piece at its stream time (silence
// fills a gap before a piece that starts later than the sound queued before it ends), and tells the stream time
// of the sound being played, the clock that the pictures follow. Every call runs on the thread that opened it.
// It uses the OpenAL context current on that thread (the engine's sound driver's) or, without one, a device and
// context of its own made current for that thread only.
#pragma once

#include "Platform/DirectShow/MediaDecoder.h"

#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace DirectShow {

class AudioOutput {
public:
    // Null (with a log line) when no sound device can be opened.
    static std::unique_ptr<AudioOutput> Open(const AudioFormat& format);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Appends samples that start at stream time `start` to the queue. `clock` is the stream time now: when
    // nothing is queued, sound that starts later waits for its time in silence.
    void Queue(std::span<const uint8_t> samples, REFERENCE_TIME start, REFERENCE_TIME clock);
    // The stream time of the sound being played now; none while the source does not play.
    std::optional<REFERENCE_TIME> PlayedTime() const;
    // Frees the buffers played; plays while `running` (starting again with the sound queued after an underrun)
    // and pauses otherwise.
    void Service(bool running, LONG volume, double rate);
    // Drops everything queued.
    void Flush();

private:
    AudioOutput() = default;

    // One buffer in the source's queue: where it starts in the stream and how many sample frames it holds.
    struct Piece {
        REFERENCE_TIME start;
        int64_t frames;
    };
    void QueueBuffer(const void* bytes, size_t size, REFERENCE_TIME start);
    int SourceState() const;
    REFERENCE_TIME FramesToTime(int64_t frames) const;
    int64_t TimeToFrames(REFERENCE_TIME time) const;

    void* ownDevice_ = nullptr;
    void* ownContext_ = nullptr;
    uint32_t source_ = 0;
    int32_t format_ = 0;
    int32_t sampleRate_ = 0;
    int32_t frameBytes_ = 0;
    std::deque<Piece> pieces_;
    std::vector<uint8_t> silence_;
};

} // namespace DirectShow
