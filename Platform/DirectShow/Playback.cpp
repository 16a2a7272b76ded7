#include "Platform/DirectShow/Playback.h"

#include "Platform/DirectShow/AudioOutput.h"

#include <algorithm>

namespace DirectShow {

namespace {

using namespace std::chrono_literals;

// Sound is queued this far ahead of the stream clock.
constexpr REFERENCE_TIME kSoundLead = UNITS / 2;
// The streaming thread wakes at least this often while sound plays or a frame waits.
constexpr auto kServiceInterval = 20ms;
constexpr auto kIdleInterval = 100ms;
// Pieces of sound kept while the first frame is awaited; older ones are dropped.
constexpr size_t kMostHeldSound = 256;
// Frames decoded ahead of their time so that the sound after them can be queued.
constexpr size_t kMostFramesAhead = 32;
// The clock is set to the sound heard when they differ by more than this (the sound device reports its position
// in steps of its mixing period, some 20 ms).
constexpr REFERENCE_TIME kSoundDrift = UNITS / 25;

// One decoded frame as the renderer sees it; it lives on the streaming thread's stack.
class FrameSample final : public IMediaSample {
public:
    explicit FrameSample(const DecodedItem& item) : item_(item) {}
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IMediaSample) {
            *object = static_cast<IMediaSample*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetPointer(BYTE** buffer) override {
        if (!buffer)
            return E_POINTER;
        *buffer = const_cast<BYTE*>(item_.data.data());
        return S_OK;
    }
    LONG GetSize() override { return LONG(item_.data.size()); }
    LONG GetActualDataLength() override { return LONG(item_.data.size()); }
    HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override {
        if (!start || !end)
            return E_POINTER;
        *start = item_.start;
        *end = item_.end;
        return S_OK;
    }

private:
    const DecodedItem& item_;
};

} // namespace

Playback::Playback(std::unique_ptr<MediaDecoder> decoder, CBaseVideoRenderer* video, AudioRenderer* audio)
    : decoder_(std::move(decoder)), video_(video), audio_(audio), duration_(decoder_->Duration()) {
    decoder_->Select(video_ != nullptr, audio_ != nullptr);
    thread_ = std::thread([this] { ThreadMain(); });
}

Playback::~Playback() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    Changed();
    thread_.join();
}

void Playback::Run() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ != State_Running) {
        anchor_ = Clock::now();
        state_ = State_Running;
    }
    Changed();
}

void Playback::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    base_ = StreamTimeLocked();
    state_ = State_Paused;
    Changed();
}

void Playback::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    base_ = StreamTimeLocked();
    state_ = State_Stopped;
    cued_ = false;
    Changed();
}

OAFilterState Playback::State() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

bool Playback::WaitUntilCued(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return cued_ || state_ == State_Stopped; });
}

REFERENCE_TIME Playback::StreamTimeLocked() const {
    if (state_ != State_Running)
        return base_;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - anchor_).count();
    return base_ + REFERENCE_TIME(double(elapsed / 100) * rate_);
}

Playback::Clock::time_point Playback::WallTimeOf(REFERENCE_TIME time) const {
    return anchor_ + std::chrono::nanoseconds(int64_t(double(time - base_) * 100.0 / rate_));
}

REFERENCE_TIME Playback::Position() const {
    std::lock_guard<std::mutex> lock(mutex_);
    REFERENCE_TIME position = std::max<REFERENCE_TIME>(StreamTimeLocked(), 0);
    return duration_ > 0 ? std::min(position, duration_) : position;
}

void Playback::SetPosition(REFERENCE_TIME position) {
    std::lock_guard<std::mutex> lock(mutex_);
    base_ = std::max<REFERENCE_TIME>(position, 0);
    if (duration_ > 0)
        base_ = std::min(base_, duration_);
    anchor_ = Clock::now();
    seekTo_ = base_;
    cued_ = false;
    complete_ = false;
    events_.clear();
    Changed();
}

double Playback::Rate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rate_;
}

void Playback::SetRate(double rate) {
    std::lock_guard<std::mutex> lock(mutex_);
    base_ = StreamTimeLocked();
    anchor_ = Clock::now();
    rate_ = rate;
    Changed();
}

bool Playback::TakeEvent(LONG* code, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return !events_.empty(); }))
        return false;
    *code = events_.front();
    events_.pop_front();
    return true;
}

bool Playback::WaitForCompletion(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return complete_; });
}

void Playback::ThreadMain() {
    if (audio_ && decoder_->HasAudio())
        audioOutput_ = AudioOutput::Open(decoder_->Audio());
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (seekTo_) {
            const REFERENCE_TIME target = *seekTo_;
            seekTo_.reset();
            Seek(lock, target);
            continue;
        }
        ServiceAudio(lock);
        if (state_ == State_Stopped) {
            changed_.wait_for(lock, kIdleInterval);
            continue;
        }
        if (PresentDueFrame(lock) || (item_ ? Deliver(lock) : DecodeNext(lock)) || Complete())
            continue;
        WaitForWork(lock);
    }
    lock.unlock();
    audioOutput_.reset();
}

void Playback::Seek(std::unique_lock<std::mutex>& lock, REFERENCE_TIME target) {
    lock.unlock();
    decoder_->Seek(target);
    if (audioOutput_)
        audioOutput_->Flush();
    heldSound_.clear();
    lock.lock();
    item_.reset();
    frames_.clear();
    atEnd_ = false;
    dropBefore_ = target;
    decodedUpTo_ = target;
    streamEnd_ = target;
}

void Playback::FinishStream() {
    atEnd_ = true;
    if (!cued_ && frames_.empty()) {
        cued_ = true;
        Changed();
    }
}

bool Playback::WantsMoreDecoding() const {
    if (atEnd_ || frames_.size() >= kMostFramesAhead)
        return false;
    return !cued_ || frames_.empty() || decodedUpTo_ < StreamTimeLocked() + kSoundLead;
}

bool Playback::DecodeNext(std::unique_lock<std::mutex>& lock) {
    if (!WantsMoreDecoding())
        return false;
    lock.unlock();
    DecodedItem next = decoder_->Next();
    lock.lock();
    if (next.kind == DecodedItem::End) {
        FinishStream();
    } else if (next.end > dropBefore_) {
        item_ = next;
        decodedUpTo_ = next.start;
    }
    return true;
}

// The first frame after a start, pause or seek is shown at once (the graph is cued); later ones when the running
// clock reaches them.
bool Playback::PresentDueFrame(std::unique_lock<std::mutex>& lock) {
    if (frames_.empty())
        return false;
    const PendingFrame& frame = frames_.front();
    if (cued_ && !(state_ == State_Running && StreamTimeLocked() >= frame.start))
        return false;
    const DecodedItem view{DecodedItem::Video, frame.start, frame.end, frame.data};
    FrameSample sample(view);
    lock.unlock();
    video_->Receive(&sample);
    lock.lock();
    frames_.pop_front();
    if (!cued_) {
        cued_ = true;
        Changed();
    }
    return true;
}

// Takes the decoded piece: a frame joins the frames waiting for their time; sound is queued a little ahead of its
// time, or held until the first frame is shown.
bool Playback::Deliver(std::unique_lock<std::mutex>& lock) {
    DecodedItem& item = *item_;
    streamEnd_ = std::max(streamEnd_, item.end);
    if (item.kind == DecodedItem::Video) {
        frames_.push_back({item.start, item.end, std::vector<uint8_t>(item.data.begin(), item.data.end())});
        item_.reset();
        return true;
    }
    if (!audioOutput_) {
        item_.reset();
        return true;
    }
    if (!cued_ && video_) {
        // Held until the first frame is shown, so that a paused start does not wait for the sound's time.
        if (heldSound_.size() == kMostHeldSound)
            heldSound_.pop_front();
        heldSound_.push_back({item.start, std::vector<uint8_t>(item.data.begin(), item.data.end())});
        item_.reset();
        return true;
    }
    if (!cued_) {
        cued_ = true;
        Changed();
    }
    if (state_ != State_Running || StreamTimeLocked() < item.start - kSoundLead)
        return false;
    // The samples stay valid until the decoder is asked for more, which only this thread does.
    const std::span<const uint8_t> samples = item.data;
    const REFERENCE_TIME start = item.start, clock = StreamTimeLocked();
    item_.reset();
    lock.unlock();
    audioOutput_->Queue(samples, start, clock);
    lock.lock();
    return true;
}

bool Playback::Complete() {
    if (!atEnd_ || item_ || !frames_.empty() || complete_ || state_ != State_Running || StreamTimeLocked() < streamEnd_)
        return false;
    complete_ = true;
    events_.push_back(EC_COMPLETE);
    Changed();
    return true;
}

void Playback::WaitForWork(std::unique_lock<std::mutex>& lock) {
    if (state_ != State_Running) {
        changed_.wait_for(lock, audioOutput_ ? kServiceInterval : kIdleInterval);
        return;
    }
    Clock::time_point wake = Clock::now() + kServiceInterval;
    if (!frames_.empty())
        wake = std::min(wake, WallTimeOf(frames_.front().start));
    if (item_)
        wake = std::min(wake, WallTimeOf(item_->start - kSoundLead));
    if (atEnd_ && !item_ && frames_.empty() && !complete_)
        wake = std::min(wake, WallTimeOf(streamEnd_));
    changed_.wait_until(lock, wake);
}

void Playback::ServiceAudio(std::unique_lock<std::mutex>& lock) {
    if (!audioOutput_)
        return;
    const bool running = state_ == State_Running;
    const LONG volume = audio_->Volume();
    const double rate = rate_;
    const REFERENCE_TIME clock = StreamTimeLocked();
    lock.unlock();
    if (running) {
        for (const HeldSound& held : heldSound_)
            audioOutput_->Queue(held.samples, held.start, clock);
        heldSound_.clear();
    }
    audioOutput_->Service(running, volume, rate);
    const std::optional<REFERENCE_TIME> heard = running ? audioOutput_->PlayedTime() : std::nullopt;
    lock.lock();
    if (heard)
        FollowSound(*heard);
}

void Playback::FollowSound(REFERENCE_TIME heard) {
    // A seek or a stop since the sound was asked about makes what it said stale.
    if (state_ != State_Running || seekTo_)
        return;
    const REFERENCE_TIME clock = StreamTimeLocked();
    if (heard > clock + kSoundDrift || heard < clock - kSoundDrift) {
        base_ = heard;
        anchor_ = Clock::now();
    }
}

} // namespace DirectShow
