#include "Platform/DirectShow/MediaDecoder.h"

#include "Platform/DirectShow/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace DirectShow {

namespace {

// Containers the layer reads. Anything else (playlists, concatenation lists, image sequences) is refused: such
// demuxers open further files or addresses named inside the file.
constexpr char kContainers[] = "matroska,ogg,mpeg,mpegts,mpegvideo,avi,mov,asf,wav,mp3";
constexpr int kIoBufferSize = 32768;
constexpr int kLargestSide = 4096;
// Bytes the colour converter may write past the last pixel of a row (whole blocks of up to 32 pixels).
constexpr int kConverterSlack = 128;

int ReadBytes(void* opaque, uint8_t* buffer, int size) {
    int read = static_cast<ByteStream*>(opaque)->Read(buffer, size);
    if (read < 0)
        return AVERROR(EIO);
    return read == 0 ? AVERROR_EOF : read;
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
    auto* stream = static_cast<ByteStream*>(opaque);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return stream->Size();
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += stream->Position();
        break;
    case SEEK_END:
        offset += stream->Size();
        break;
    default:
        return AVERROR(EINVAL);
    }
    return stream->SeekTo(offset) ? offset : AVERROR(EINVAL);
}

// A media file never opens another file or address.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char* url, int, AVDictionary**) {
    LogError("a media file asked to open \"%s\": refused", url ? url : "");
    return AVERROR(EPERM);
}

REFERENCE_TIME ToReferenceTime(int64_t value, AVRational timeBase) {
    return av_rescale_q(value, timeBase, AVRational{1, int(UNITS)});
}

AVCodecContext* OpenCodec(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        LogError("no decoder for %s", avcodec_get_name(stream->codecpar->codec_id));
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    context->thread_count = 1;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0 || avcodec_open2(context, codec, nullptr) < 0) {
        LogError("cannot open the %s decoder", codec->name);
        avcodec_free_context(&context);
    }
    return context;
}

} // namespace

std::unique_ptr<MediaDecoder> MediaDecoder::Open(std::unique_ptr<ByteStream> stream, HRESULT* result) {
    *result = VFW_E_UNKNOWN_FILE_TYPE;
    std::unique_ptr<MediaDecoder> decoder(new MediaDecoder);
    decoder->stream_ = std::move(stream);
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer)
        return nullptr;
    decoder->io_ = avio_alloc_context(buffer, kIoBufferSize, 0, decoder->stream_.get(), ReadBytes, nullptr, SeekBytes);
    if (!decoder->io_) {
        av_free(buffer);
        return nullptr;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return nullptr;
    format->pb = decoder->io_;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->format_whitelist = av_strdup(kContainers);
    format->io_open = RefuseOpen;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
        return nullptr;
    decoder->format_ = format;
    if (avformat_find_stream_info(format, nullptr) < 0)
        return nullptr;
    decoder->packet_ = av_packet_alloc();
    decoder->frame_ = av_frame_alloc();
    if (!decoder->packet_ || !decoder->frame_)
        return nullptr;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        decoder->duration_ = ToReferenceTime(format->duration, AV_TIME_BASE_Q);
    decoder->videoIndex_ = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    decoder->audioIndex_ = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Times count from the first frame of the picture (the sound may start a little earlier).
    const AVStream* first = decoder->videoIndex_ >= 0 ? format->streams[decoder->videoIndex_] : nullptr;
    if (first && first->start_time != AV_NOPTS_VALUE)
        decoder->startOffset_ = ToReferenceTime(first->start_time, first->time_base);
    else if (format->start_time != AV_NOPTS_VALUE)
        decoder->startOffset_ = ToReferenceTime(format->start_time, AV_TIME_BASE_Q);
    *result = S_OK;
    return decoder;
}

MediaDecoder::~MediaDecoder() {
    sws_freeContext(scaler_);
    swr_free(&resampler_);
    avcodec_free_context(&videoCodec_);
    avcodec_free_context(&audioCodec_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

bool MediaDecoder::HasVideo() {
    if (!triedVideo_) {
        triedVideo_ = true;
        if (!OpenVideo())
            avcodec_free_context(&videoCodec_);
    }
    return videoCodec_ != nullptr;
}

bool MediaDecoder::HasAudio() {
    if (!triedAudio_) {
        triedAudio_ = true;
        if (!OpenAudio()) {
            avcodec_free_context(&audioCodec_);
            swr_free(&resampler_);
        }
    }
    return audioCodec_ != nullptr;
}

bool MediaDecoder::OpenVideo() {
    if (videoIndex_ < 0)
        return false;
    const AVStream* stream = format_->streams[videoIndex_];
    const int width = stream->codecpar->width;
    const int height = stream->codecpar->height;
    if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
        LogError("video size %dx%d refused", width, height);
        return false;
    }
    videoCodec_ = OpenCodec(stream);
    if (!videoCodec_)
        return false;
    video_.width = width;
    video_.height = height;
    video_.pitch = (width * 3 + 3) & ~3;
    const AVRational rate = av_guess_frame_rate(format_, const_cast<AVStream*>(stream), nullptr);
    video_.frameTime = rate.num > 0 && rate.den > 0 ? av_rescale(UNITS, rate.den, rate.num) : UNITS / 25;
    picture_.assign(size_t(video_.pitch) * size_t(height), 0);
    convertedStride_ = (width * 3 + kConverterSlack + 63) & ~63;
    converted_.assign(size_t(convertedStride_) * size_t(height) + kConverterSlack, 0);
    return true;
}

bool MediaDecoder::OpenAudio() {
    if (audioIndex_ < 0)
        return false;
    audioCodec_ = OpenCodec(format_->streams[audioIndex_]);
    if (!audioCodec_)
        return false;
    const int channels = audioCodec_->ch_layout.nb_channels;
    if (channels <= 0 || audioCodec_->sample_rate <= 0 || audioCodec_->sample_rate > 384000) {
        LogError("sound of %d channels at %d Hz refused", channels, audioCodec_->sample_rate);
        return false;
    }
    audio_.channels = std::min(channels, 2);
    audio_.sampleRate = audioCodec_->sample_rate;
    AVChannelLayout output{};
    av_channel_layout_default(&output, audio_.channels);
    int made = swr_alloc_set_opts2(&resampler_, &output, AV_SAMPLE_FMT_S16, audio_.sampleRate, &audioCodec_->ch_layout,
                                   audioCodec_->sample_fmt, audioCodec_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&output);
    return made >= 0 && swr_init(resampler_) >= 0;
}

void MediaDecoder::Select(bool video, bool audio) {
    deliverVideo_ = video && HasVideo();
    deliverAudio_ = audio && HasAudio();
}

REFERENCE_TIME MediaDecoder::FrameStart(int streamIndex, int64_t timestamp) const {
    if (timestamp == AV_NOPTS_VALUE)
        return -1;
    return ToReferenceTime(timestamp, format_->streams[streamIndex]->time_base) - startOffset_;
}

bool MediaDecoder::ReceiveVideo(DecodedItem& item) {
    for (;;) {
        int received = avcodec_receive_frame(videoCodec_, frame_);
        if (received == AVERROR_EOF)
            drainedVideo_ = true;
        if (received < 0)
            return false;
        if (frame_->width != video_.width || frame_->height != video_.height) {
            av_frame_unref(frame_);
            continue;
        }
        // swscale's fast colour converter leaves the last width mod 8 pixels of a row unwritten; the exact one
        // writes them all.
        const int flags = SWS_BILINEAR | (video_.width % 8 ? SWS_ACCURATE_RND : 0);
        scaler_ = sws_getCachedContext(scaler_, video_.width, video_.height, AVPixelFormat(frame_->format),
                                       video_.width, video_.height, AV_PIX_FMT_BGR24, flags, nullptr, nullptr, nullptr);
        if (!scaler_) {
            av_frame_unref(frame_);
            continue;
        }
        // swscale's vector code writes whole blocks of pixels, past a row's last pixel: written straight into the
        // picture, a row would spill over the start of its neighbour and the last one past the buffer's end. It
        // writes into rows with room to spare, which are then copied bottom-up (the first delivered row is the
        // bottom of the picture).
        uint8_t* converted = converted_.data();
        sws_scale(scaler_, frame_->data, frame_->linesize, 0, video_.height, &converted, &convertedStride_);
        const size_t rowBytes = size_t(video_.width) * 3;
        for (int row = 0; row < video_.height; ++row)
            std::memcpy(picture_.data() + size_t(video_.pitch) * size_t(video_.height - 1 - row),
                        converted_.data() + size_t(convertedStride_) * size_t(row), rowBytes);
        item.kind = DecodedItem::Video;
        item.start = FrameStart(videoIndex_, frame_->best_effort_timestamp);
        item.end = item.start + video_.frameTime;
        item.data = picture_;
        av_frame_unref(frame_);
        return true;
    }
}

bool MediaDecoder::ReceiveAudio(DecodedItem& item) {
    for (;;) {
        int received = avcodec_receive_frame(audioCodec_, frame_);
        if (received == AVERROR_EOF)
            drainedAudio_ = true;
        if (received < 0)
            return false;
        const int capacity = swr_get_out_samples(resampler_, frame_->nb_samples);
        if (capacity <= 0) {
            av_frame_unref(frame_);
            continue;
        }
        const size_t frameBytes = size_t(audio_.channels) * 2;
        samples_.resize(size_t(capacity) * frameBytes);
        uint8_t* out = samples_.data();
        const int converted = swr_convert(resampler_, &out, capacity,
                                          const_cast<const uint8_t**>(frame_->extended_data), frame_->nb_samples);
        const REFERENCE_TIME start = FrameStart(audioIndex_, frame_->best_effort_timestamp);
        av_frame_unref(frame_);
        if (converted <= 0)
            continue;
        item.kind = DecodedItem::Audio;
        item.start = start;
        item.end = start + av_rescale(converted, UNITS, audio_.sampleRate);
        item.data = std::span<const uint8_t>(samples_.data(), size_t(converted) * frameBytes);
        return true;
    }
}

DecodedItem MediaDecoder::Next() {
    DecodedItem item;
    for (;;) {
        if (deliverVideo_ && ReceiveVideo(item))
            return item;
        if (deliverAudio_ && ReceiveAudio(item))
            return item;
        if (endOfFile_) {
            if ((!deliverVideo_ || drainedVideo_) && (!deliverAudio_ || drainedAudio_))
                return DecodedItem{};
            // A decoder that is not yet drained has nothing more: it answered "again" after the flush packet.
            if (deliverVideo_ && !drainedVideo_ && avcodec_send_packet(videoCodec_, nullptr) == AVERROR_EOF)
                drainedVideo_ = true;
            if (deliverAudio_ && !drainedAudio_ && avcodec_send_packet(audioCodec_, nullptr) == AVERROR_EOF)
                drainedAudio_ = true;
            continue;
        }
        if (av_read_frame(format_, packet_) < 0) {
            endOfFile_ = true;
            if (deliverVideo_)
                avcodec_send_packet(videoCodec_, nullptr);
            if (deliverAudio_)
                avcodec_send_packet(audioCodec_, nullptr);
            continue;
        }
        if (deliverVideo_ && packet_->stream_index == videoIndex_)
            avcodec_send_packet(videoCodec_, packet_);
        else if (deliverAudio_ && packet_->stream_index == audioIndex_)
            avcodec_send_packet(audioCodec_, packet_);
        av_packet_unref(packet_);
    }
}

bool MediaDecoder::Seek(REFERENCE_TIME time) {
    const int64_t target =
        av_rescale_q(std::max<REFERENCE_TIME>(time, 0) + startOffset_, AVRational{1, int(UNITS)}, AV_TIME_BASE_Q);
    const bool moved = av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD) >= 0;
    if (videoCodec_)
        avcodec_flush_buffers(videoCodec_);
    if (audioCodec_)
        avcodec_flush_buffers(audioCodec_);
    if (resampler_)
        swr_init(resampler_);
    endOfFile_ = drainedVideo_ = drainedAudio_ = false;
    return moved;
}

} // namespace DirectShow
