// Plays a decoded file on a streaming thread of its own: video frames go to the video renderer when the stream
// clock reaches them, sound goes to an audio output a little ahead (the frames decoded meanwhile wait in a queue
// of their own). While sound plays, the stream clock follows the sound heard, so that the pictures keep to it.
// The graph's control, position and event interfaces drive it from the main thread; everything they share with
// the thread is guarded by one lock.
#pragma once

#include "Platform/DirectShow/AudioRenderer.h"
#include "Platform/DirectShow/BaseVideoRenderer.h"
#include "Platform/DirectShow/MediaDecoder.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace DirectShow {

class AudioOutput;

class Playback {
public:
    // The renderers (either may be null) stay alive, held by the graph, for the playback's life.
    Playback(std::unique_ptr<MediaDecoder> decoder, CBaseVideoRenderer* video, AudioRenderer* audio);
    // Ends and joins the streaming thread.
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    void Run();
    void Pause();
    void Stop();
    OAFilterState State() const;
    // Waits up to `timeout` for the first frame after a start, pause or seek; false when it did not come.
    bool WaitUntilCued(std::chrono::milliseconds timeout);

    REFERENCE_TIME Duration() const { return duration_; }
    // The stream clock, within 0 and the duration.
    REFERENCE_TIME Position() const;
    void SetPosition(REFERENCE_TIME position);
    double Rate() const;
    void SetRate(double rate);

    // Takes the next event (EC_COMPLETE at the end of the stream), waiting up to `timeout`.
    bool TakeEvent(LONG* code, std::chrono::milliseconds timeout);
    // Waits up to `timeout` for the end of the stream.
    bool WaitForCompletion(std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;

    void ThreadMain();
    REFERENCE_TIME StreamTimeLocked() const;
    // The wall time at which the running stream clock reaches `time`.
    Clock::time_point WallTimeOf(REFERENCE_TIME time) const;
    void Changed() { changed_.notify_all(); }
    // Steps of the streaming thread, called with the lock held.
    void Seek(std::unique_lock<std::mutex>& lock, REFERENCE_TIME target);
    // Each of these returns whether it did something; when none did, the thread waits for the next due time.
    bool PresentDueFrame(std::unique_lock<std::mutex>& lock);
    bool DecodeNext(std::unique_lock<std::mutex>& lock);
    bool Deliver(std::unique_lock<std::mutex>& lock);
    bool Complete();
    bool WantsMoreDecoding() const;
    void WaitForWork(std::unique_lock<std::mutex>& lock);
    void FinishStream();
    void ServiceAudio(std::unique_lock<std::mutex>& lock);
    // Sets the running clock to the sound heard when the two have drifted apart.
    void FollowSound(REFERENCE_TIME heard);

    std::unique_ptr<MediaDecoder> decoder_;
    CBaseVideoRenderer* video_;
    AudioRenderer* audio_;
    REFERENCE_TIME duration_;
    std::unique_ptr<AudioOutput> audioOutput_; // streaming thread only

    // Streaming thread only: the decoded piece waiting for its turn, the frames decoded ahead of their time, and
    // sound held while the first frame is cued.
    std::optional<DecodedItem> item_;
    struct PendingFrame {
        REFERENCE_TIME start;
        REFERENCE_TIME end;
        std::vector<uint8_t> data;
    };
    std::deque<PendingFrame> frames_;
    REFERENCE_TIME decodedUpTo_ = 0; // the start of the last piece decoded
    struct HeldSound {
        REFERENCE_TIME start;
        std::vector<uint8_t> samples;
    };
    std::deque<HeldSound> heldSound_;
    REFERENCE_TIME dropBefore_ = 0;
    REFERENCE_TIME streamEnd_ = 0;
    bool atEnd_ = false;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool quit_ = false;
    OAFilterState state_ = State_Stopped;
    REFERENCE_TIME base_ = 0;
    Clock::time_point anchor_ = Clock::now();
    double rate_ = 1.0;
    std::optional<REFERENCE_TIME> seekTo_;
    bool cued_ = false;
    bool complete_ = false;
    std::deque<LONG> events_;
    std::thread thread_;
};

} // namespace DirectShow
