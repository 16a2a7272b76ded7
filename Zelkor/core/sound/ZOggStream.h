// An Ogg Vorbis stream decoded from a whole file held in memory, read through the engine's own callbacks.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The memory image the decoder reads: the data, its size and the read position.
struct ZOggMemoryFile {
    const uint8_t* Data = nullptr;
    size_t Size = 0;
    size_t Position = 0;
};

// The four callbacks over a ZOggMemoryFile. Reads stop at the end; seeks are clamped to the image.
ov_callbacks OggMemoryCallbacks();

class ZOggStream {
public:
    ZOggStream() = default;
    ~ZOggStream() { Close(); }
    ZOggStream(const ZOggStream&) = delete;
    ZOggStream& operator=(const ZOggStream&) = delete;

    // Takes the file image and opens the decoder on it; false (and closed) when it is no Ogg Vorbis stream.
    bool Open(std::vector<uint8_t> image);
    void Close();
    bool IsOpen() const { return Opened; }

    int Channels() const { return Info ? Info->channels : 0; }
    long Rate() const { return Info ? Info->rate : 0; }
    bool Seekable() { return Opened && ov_seekable(&File); }
    bool Rewind() { return Opened && ov_time_seek(&File, 0.0) == 0; }

    // A looping stream starts over from its beginning when it ends, so reads never run dry; otherwise a read at
    // the end gives 0 bytes. Off when opened.
    void SetLooping(bool looping) { Looping = looping; }
    bool IsLooping() const { return Looping; }

    // Decodes 16-bit signed little-endian PCM into `buffer` until it is full or the stream ends (a looping stream
    // goes on from its beginning). Returns the bytes decoded, or -1 on a decoding error.
    long Read(char* buffer, size_t capacity);

private:
    std::vector<uint8_t> Image;
    ZOggMemoryFile Memory;
    OggVorbis_File File{};
    vorbis_info* Info = nullptr;
    vorbis_comment* Comment = nullptr;
    bool Opened = false;
    bool Looping = false;
};
