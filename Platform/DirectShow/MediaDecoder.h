// Reads a media file through FFmpeg: demuxes it and decodes its first video stream into bottom-up 24-bit
// blue-green-red frames and its first sound stream into interleaved 16-bit samples, in file order.
#pragma once

#include "Platform/DirectShow/ByteStream.h"
#include "Platform/DirectShow/DShowTypes.h"

#include <memory>
#include <span>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace DirectShow {

struct VideoFormat {
    int32_t width = 0;
    int32_t height = 0;
    // Bytes per row of a delivered frame: width x 3 rounded up to a multiple of 4.
    int32_t pitch = 0;
    REFERENCE_TIME frameTime = 0;
};

struct AudioFormat {
    int32_t sampleRate = 0;
    int32_t channels = 0; // 1 or 2
};

// One decoded piece: a video frame or a run of sound samples, valid until the next call of Next().
struct DecodedItem {
    enum Kind { Video, Audio, End } kind = End;
    REFERENCE_TIME start = 0;
    REFERENCE_TIME end = 0;
    std::span<const uint8_t> data;
};

class MediaDecoder {
public:
    // Opens and probes the stream. Returns null with VFW_E_UNKNOWN_FILE_TYPE in `result` when it holds no
    // container the layer reads.
    static std::unique_ptr<MediaDecoder> Open(std::unique_ptr<ByteStream> stream, HRESULT* result);
    ~MediaDecoder();
    MediaDecoder(const MediaDecoder&) = delete;
    MediaDecoder& operator=(const MediaDecoder&) = delete;

    // Whether the file has a stream of that kind with a decoder (opened on first ask).
    bool HasVideo();
    bool HasAudio();
    const VideoFormat& Video() const { return video_; }
    const AudioFormat& Audio() const { return audio_; }
    // Which decoded streams Next() delivers; the others are skipped.
    void Select(bool video, bool audio);
    REFERENCE_TIME Duration() const { return duration_; }

    // The next decoded piece in file order; End at the end of the file or on a read error.
    DecodedItem Next();
    // Moves to the last key frame at or before `time`; false when the file cannot seek.
    bool Seek(REFERENCE_TIME time);

private:
    MediaDecoder() = default;
    bool OpenVideo();
    bool OpenAudio();
    bool ReceiveVideo(DecodedItem& item);
    bool ReceiveAudio(DecodedItem& item);
    REFERENCE_TIME FrameStart(int streamIndex, int64_t timestamp) const;

    std::unique_ptr<ByteStream> stream_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVCodecContext* videoCodec_ = nullptr;
    AVCodecContext* audioCodec_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    bool triedVideo_ = false;
    bool triedAudio_ = false;
    bool deliverVideo_ = false;
    bool deliverAudio_ = false;
    bool endOfFile_ = false;
    bool drainedVideo_ = false;
    bool drainedAudio_ = false;
    REFERENCE_TIME duration_ = 0;
    REFERENCE_TIME startOffset_ = 0;
    VideoFormat video_;
    AudioFormat audio_;
    std::vector<uint8_t> picture_;
    // The converter's top-down rows, each with room for the whole blocks of pixels its vector code writes.
    std::vector<uint8_t> converted_;
    int convertedStride_ = 0;
    std::vector<uint8_t> samples_;
};

} // namespace DirectShow
