#include "Zelkor/core/sound/ZOggStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

size_t ReadMemory(void* buffer, size_t size, size_t count, void* source) {
    auto* file = static_cast<ZOggMemoryFile*>(source);
    size_t wanted = size * count;
    size_t left = file->Size - file->Position;
    size_t n = std::min(wanted, left);
    if (n) {
        std::memcpy(buffer, file->Data + file->Position, n);
        file->Position += n;
    }
    return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<ZOggMemoryFile*>(source);
    auto size = static_cast<ogg_int64_t>(file->Size);
    ogg_int64_t position = static_cast<ogg_int64_t>(file->Position);
    switch (whence) {
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position += offset;
        break;
    case SEEK_END:
        position = size + offset;
        break;
    default:
        return -1;
    }
    file->Position = static_cast<size_t>(std::clamp<ogg_int64_t>(position, 0, size));
    return 0;
}

// The image belongs to the stream, so closing the source frees nothing.
int CloseMemory(void*) {
    return 1;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<ZOggMemoryFile*>(source)->Position);
}

} // namespace

ov_callbacks OggMemoryCallbacks() {
    return {ReadMemory, SeekMemory, CloseMemory, TellMemory};
}

bool ZOggStream::Open(std::vector<uint8_t> image) {
    Close();
    Image = std::move(image);
    Memory = {Image.data(), Image.size(), 0};
    if (ov_open_callbacks(&Memory, &File, nullptr, 0, OggMemoryCallbacks()) != 0) {
        Image.clear();
        return false;
    }
    Opened = true;
    Info = ov_info(&File, -1);
    Comment = ov_comment(&File, -1);
    if (!Info || Info->channels < 1) {
        Close();
        return false;
    }
    return true;
}

void ZOggStream::Close() {
    if (Opened)
        ov_clear(&File);
    Opened = false;
    Looping = false;
    Info = nullptr;
    Comment = nullptr;
    Image.clear();
    Memory = {};
}

long ZOggStream::Read(char* buffer, size_t capacity) {
    if (!Opened)
        return -1;
    size_t filled = 0;
    // A stream that gives nothing right after starting over would loop without end: one restart per piece of data.
    bool restarted = false;
    while (filled < capacity) {
        int section = 0;
        int chunk = static_cast<int>(std::min<size_t>(capacity - filled, 4096));
        long got = ov_read(&File, buffer + filled, chunk, 0, 2, 1, &section);
        if (got < 0)
            return -1;
        if (got == 0) {
            if (!Looping || restarted || !Rewind())
                break;
            restarted = true;
            continue;
        }
        restarted = false;
        filled += static_cast<size_t>(got);
    }
    return static_cast<long>(filled);
}
