/*
 * Renders a known picture sequence and a tone into a WebM file with libavformat and libavcodec.
 * WriteTestVideo first creates the muxer and uses OpenEncoder to open a VP8 encoder, plus a Vorbis
 * one when sound is asked for. It then opens the file and writes the header. For each frame it
 * paints RGB, converts it to YUV 4:2:0 with swscale, encodes it, and tops the sound up to that
 * frame's end time. Encoding owns every libav object, so each early return frees them all. Null
 * frames drain the encoders before the trailer is written.
 */
#include "tools/content/media/TestVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <vector>

namespace {

// These are the upper-half colours as 0x00RRGGBB, cycled by frame index.
constexpr uint32_t kPalette[] = {0xE02020, 0x20E020, 0x2020E0, 0xE0E020, 0xE020E0, 0x20E0E0, 0xE0E0E0, 0xE08020};
constexpr int kSampleRate = 44100;

// The muxer, its streams' encoders and the frames fed to them; freed together.
struct Encoding {
    AVFormatContext* output = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    // The file is closed through pb before the muxer context that holds it is freed.
    ~Encoding() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&sound);
        av_frame_free(&picture);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        if (output) {
            if (output->pb)
                avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    // Sends one frame (null to drain) and writes the packets that come out.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        if (avcodec_send_frame(codec, frame) < 0)
            return false;
        for (;;) {
            // EAGAIN means the encoder wants more input, and EOF means a drain has finished, so
            // both end the call with success. Any other negative code is a failure.
            int received = avcodec_receive_packet(codec, packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            // Packets carry the codec's time base, but the muxer may set its own stream time base
            // when the header is written, so timestamps are converted before interleaving.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(output, packet) < 0)
                return false;
        }
    }
};

AVCodecContext* OpenEncoder(const char* name, AVFormatContext* output, AVStream** stream,
                            void (*configure)(AVCodecContext*, const TestVideoSpec&), const TestVideoSpec& spec) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    // Options and the global-header flag must be set before avcodec_open2 reads them.
    configure(context, spec);
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    *stream = avformat_new_stream(output, nullptr);
    // Parameters are copied to the stream only after opening, so they include what opening
    // produced. On failure, a stream that was already added stays in the muxer and is freed with
    // it.
    if (!*stream || avcodec_open2(context, codec, nullptr) < 0 ||
        avcodec_parameters_from_context((*stream)->codecpar, context) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    (*stream)->time_base = context->time_base;
    return context;
}

void ConfigureVideo(AVCodecContext* context, const TestVideoSpec& spec) {
    context->width = spec.width;
    context->height = spec.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame, so a frame's pts is its index.
    context->time_base = AVRational{1, spec.framesPerSecond};
    context->framerate = AVRational{spec.framesPerSecond, 1};
    context->gop_size = spec.keyInterval;
    // Two bits per pixel per frame: the default 66 x 50 at 10 fps asks for 66000 bit/s. qmin 0 and
    // qmax 8 keep the quantiser low.
    context->bit_rate = int64_t(spec.width) * spec.height * spec.framesPerSecond * 2;
    context->qmin = 0;
    context->qmax = 8;
    context->thread_count = 1;
    // These libvpx private options, a realtime deadline and cpu-used 8, favour encoding speed.
    av_opt_set(context->priv_data, "deadline", "realtime", 0);
    av_opt_set(context->priv_data, "cpu-used", "8", 0);
}

void ConfigureAudio(AVCodecContext* context, const TestVideoSpec&) {
    // Planar float stereo, which the tone loop fills one channel plane at a time. A time base of
    // one sample makes pts a sample count.
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = kSampleRate;
    av_channel_layout_default(&context->ch_layout, 2);
    context->bit_rate = 96000;
    context->time_base = AVRational{1, kSampleRate};
}

void PaintFrame(const TestVideoSpec& spec, int index, std::vector<uint8_t>& rgb) {
    // A painter replaces all of the built-in content.
    if (spec.painter) {
        spec.painter(index, rgb);
        return;
    }
    if (spec.detailed) {
        for (int y = 0; y < spec.height; ++y) {
            for (int x = 0; x < spec.width; ++x) {
                uint8_t* pixel = &rgb[(size_t(y) * size_t(spec.width) + size_t(x)) * 3];
                // Moving gradients with a little grain, about as hard to code as filmed footage.
                const uint32_t grain =
                    ((uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(index) * 83492791u)) >> 28;
                // The grain is the top 4 bits of a hash of x, y and the frame, so it runs from 0
                // to 15. Each channel wraps past 255 through the uint8_t cast, so the gradients
                // repeat across the picture and drift with the frame.
                pixel[0] = uint8_t((x + index * 7) + grain);
                pixel[1] = uint8_t((y * 2 + index * 3) + grain);
                pixel[2] = uint8_t(((x + y) / 4 + index * 5) + grain);
            }
        }
        return;
    }
    const uint32_t upper = FrameColour(index);
    for (int y = 0; y < spec.height; ++y) {
        // Rows below height / 2 take the frame colour. At height 50 that is rows 0 to 24. At
        // height 51 it is still rows 0 to 24, leaving 26 lower rows.
        const uint32_t colour = y < spec.height / 2 ? upper : LowerColour;
        for (int x = 0; x < spec.width; ++x) {
            uint8_t* pixel = &rgb[(size_t(y) * size_t(spec.width) + size_t(x)) * 3];
            pixel[0] = uint8_t(colour >> 16);
            pixel[1] = uint8_t(colour >> 8);
            pixel[2] = uint8_t(colour);
        }
    }
}

} // namespace

uint32_t FrameColour(int frame) {
    // Wraps over the eight palette entries, so frame 9 gets frame 1's colour.
    return kPalette[frame % int(std::size(kPalette))];
}

bool WriteTestVideo(const std::string& path, const TestVideoSpec& spec, std::string* error) {
    Encoding e;
    // The muxer is chosen by name, not by the path's extension.
    if (avformat_alloc_output_context2(&e.output, nullptr, "webm", path.c_str()) < 0) {
        *error = "no WebM muxer";
        return false;
    }
    e.video = OpenEncoder("libvpx", e.output, &e.videoStream, ConfigureVideo, spec);
    if (!e.video) {
        *error = "cannot open the VP8 encoder";
        return false;
    }
    if (spec.sound) {
        e.audio = OpenEncoder("libvorbis", e.output, &e.audioStream, ConfigureAudio, spec);
        if (!e.audio) {
            *error = "cannot open the Vorbis encoder";
            return false;
        }
    }
    // The file is opened only after every stream's parameters are set, because writing the header
    // needs them.
    if (avio_open(&e.output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(e.output, nullptr) < 0) {
        *error = "cannot write " + path;
        return false;
    }
    e.packet = av_packet_alloc();
    e.picture = av_frame_alloc();
    e.picture->format = AV_PIX_FMT_YUV420P;
    e.picture->width = spec.width;
    e.picture->height = spec.height;
    av_frame_get_buffer(e.picture, 0);
    e.scaler = sws_getContext(spec.width, spec.height, AV_PIX_FMT_RGB24, spec.width, spec.height, AV_PIX_FMT_YUV420P,
                              SWS_BILINEAR, nullptr, nullptr, nullptr);
    const size_t pictureBytes = size_t(spec.width) * size_t(spec.height) * 3;
    std::vector<uint8_t> rgb(pictureBytes);

    // Uses the Vorbis encoder's fixed frame size when it reports one, otherwise chunks of 1024
    // samples.
    const int samplesPerFrame = e.audio && e.audio->frame_size > 0 ? e.audio->frame_size : 1024;
    if (e.audio) {
        e.sound = av_frame_alloc();
        e.sound->format = AV_SAMPLE_FMT_FLTP;
        e.sound->sample_rate = kSampleRate;
        e.sound->nb_samples = samplesPerFrame;
        av_channel_layout_default(&e.sound->ch_layout, 2);
        av_frame_get_buffer(e.sound, 0);
    }
    // The sound length matches the video: 10 frames at 10 fps give 44100 samples.
    const int64_t totalSamples = int64_t(spec.frames) * kSampleRate / spec.framesPerSecond;
    int64_t samplesWritten = 0;
    for (int frame = 0; frame < spec.frames; ++frame) {
        PaintFrame(spec, frame, rgb);
        // swscale's vector code reads whole blocks of a source row, past the picture's last pixel: the slack keeps
        // those reads inside the buffer.
        constexpr size_t ScalerSlack = 64;
        rgb.resize(pictureBytes + ScalerSlack);
        const uint8_t* source[1] = {rgb.data()};
        const int sourceStride[1] = {spec.width * 3};
        // The encoder may still hold a reference to the previous frame's buffers; this gives the
        // frame buffers of its own before swscale overwrites them.
        av_frame_make_writable(e.picture);
        sws_scale(e.scaler, source, sourceStride, 0, spec.height, e.picture->data, e.picture->linesize);
        e.picture->pts = frame;
        if (!e.Encode(e.video, e.videoStream, e.picture)) {
            *error = "video encoding failed";
            return false;
        }
        // Whole chunks are written while the sound is behind this frame's end time, so the audio
        // can lead by up to one chunk. With 1024-sample chunks at 10 fps, frame 0 needs 4410
        // samples and gets five chunks, 5120 samples.
        const int64_t soundUntil = int64_t(frame + 1) * kSampleRate / spec.framesPerSecond;
        while (e.audio && samplesWritten < soundUntil && samplesWritten < totalSamples) {
            av_frame_make_writable(e.sound);
            for (int channel = 0; channel < 2; ++channel) {
                auto* samples = reinterpret_cast<float*>(e.sound->data[channel]);
                for (int i = 0; i < samplesPerFrame; ++i)
                    samples[i] = 0.25f * float(std::sin(2.0 * M_PI * 440.0 * double(samplesWritten + i) / kSampleRate));
            }
            e.sound->pts = samplesWritten;
            if (!e.Encode(e.audio, e.audioStream, e.sound)) {
                *error = "sound encoding failed";
                return false;
            }
            samplesWritten += samplesPerFrame;
        }
    }
    // Null frames drain the video encoder, then the audio one, before the trailer finishes the
    // file.
    if (!e.Encode(e.video, e.videoStream, nullptr) || (e.audio && !e.Encode(e.audio, e.audioStream, nullptr)) ||
        av_write_trailer(e.output) < 0) {
        *error = "cannot finish " + path;
        return false;
    }
    return true;
}
