/*
 * Turns float sample vectors into file bytes in memory. WriteWave quantises the samples to 16-bit
 * little-endian PCM behind a 44-byte RIFF header. WriteOggVorbis drives libvorbis and libogg
 * through a VorbisEncoder that owns their state, and its two flags let the destructor clear only
 * what setup reached, whichever early return is taken. Encoding runs in a fixed order: headers on
 * their own pages, then audio in blocks, then an end-of-input mark and a final flush.
 */
#include "tools/content/media/SoundWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr float EncodingQuality = 0.1f;
constexpr size_t EncodingBlock = 1024;

// Little-endian, as RIFF requires: 0x1234 is written as 0x34 then 0x12.
void PutU16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

// Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
void PutU32(std::string& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The encoder's state, cleared in the order the library asks for.
struct VorbisEncoder {
    vorbis_info Info{};
    vorbis_comment Comment{};
    vorbis_dsp_state Dsp{};
    vorbis_block Block{};
    ogg_stream_state Stream{};
    bool Analysing = false;
    bool Streaming = false;

    VorbisEncoder() {
        vorbis_info_init(&Info);
        vorbis_comment_init(&Comment);
    }
    ~VorbisEncoder() {
        if (Streaming)
            ogg_stream_clear(&Stream);
        if (Analysing) {
            vorbis_block_clear(&Block);
            vorbis_dsp_clear(&Dsp);
        }
        vorbis_comment_clear(&Comment);
        vorbis_info_clear(&Info);
    }
    VorbisEncoder(const VorbisEncoder&) = delete;
    VorbisEncoder& operator=(const VorbisEncoder&) = delete;

    void Append(std::string& out, const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
    // Hands the analysed blocks to the stream and its full pages to `out`.
    void Drain(std::string& out) {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&Dsp, &Block) == 1) {
            vorbis_analysis(&Block, nullptr);
            vorbis_bitrate_addblock(&Block);
            while (vorbis_bitrate_flushpacket(&Dsp, &packet) == 1) {
                ogg_stream_packetin(&Stream, &packet);
                while (ogg_stream_pageout(&Stream, &page) != 0)
                    Append(out, page);
            }
        }
    }
};

} // namespace

std::string WriteWave(const std::vector<float>& samples) {
    std::string data;
    // Each sample is clamped to [-1, 1], scaled by 32767 and rounded half away from zero: 0.5
    // becomes 16384, and -1 becomes -32767, stored as 0x8001.
    for (float value : samples)
        PutU16(data, uint32_t(int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f))) & 0xFFFF);
    std::string out = "RIFF";
    // The chunk size counts everything after these eight bytes: the 36 header bytes that follow,
    // plus the data.
    PutU32(out, uint32_t(36 + data.size()));
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, SoundRate);
    // These are the byte rate and block align for one 16-bit channel: 2 bytes per sample frame, so
    // 44100 bytes a second.
    PutU32(out, SoundRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out += "data";
    PutU32(out, uint32_t(data.size()));
    return out + data;
}

std::string WriteOggVorbis(const std::vector<float>& samples) {
    VorbisEncoder encoder;
    if (vorbis_encode_init_vbr(&encoder.Info, 1, long(SoundRate), EncodingQuality) != 0)
        return {};
    if (vorbis_analysis_init(&encoder.Dsp, &encoder.Info) != 0)
        return {};
    vorbis_block_init(&encoder.Dsp, &encoder.Block);
    encoder.Analysing = true;
    if (ogg_stream_init(&encoder.Stream, 1) != 0)
        return {};
    encoder.Streaming = true;
    std::string out;
    ogg_packet header, comments, books;
    vorbis_analysis_headerout(&encoder.Dsp, &encoder.Comment, &header, &comments, &books);
    ogg_stream_packetin(&encoder.Stream, &header);
    ogg_stream_packetin(&encoder.Stream, &comments);
    ogg_stream_packetin(&encoder.Stream, &books);
    ogg_page page;
    // Flushing puts the three header packets on their own pages ahead of any audio.
    while (ogg_stream_flush(&encoder.Stream, &page) != 0)
        encoder.Append(out, page);
    // Samples go into channel 0 of the analysis buffer at most EncodingBlock at a time, so 2500
    // samples go in as 1024, 1024 and 452. An empty vector skips the loop and still gets the
    // header pages and the end of the stream.
    for (size_t at = 0; at < samples.size(); at += EncodingBlock) {
        const size_t count = std::min(EncodingBlock, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&encoder.Dsp, int(count));
        std::copy_n(samples.begin() + long(at), count, buffer[0]);
        vorbis_analysis_wrote(&encoder.Dsp, int(count));
        encoder.Drain(out);
    }
    // Writing zero samples marks the end of input, which lets the last blocks and the
    // end-of-stream page come out below.
    vorbis_analysis_wrote(&encoder.Dsp, 0);
    encoder.Drain(out);
    while (ogg_stream_flush(&encoder.Stream, &page) != 0)
        encoder.Append(out, page);
    return out;
}
