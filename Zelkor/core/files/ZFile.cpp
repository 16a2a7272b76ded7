#include "Zelkor/core/files/ZFile.h"

#include "Zelkor/core/files/ZFileSystem.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr int32_t ChunkHeaderSize = 8;
constexpr int64_t MaxFileSize = std::numeric_limits<int32_t>::max();

uint32_t ChunkIdOf(const char* id) {
    uint8_t bytes[4] = {};
    if (id)
        for (int i = 0; i < 4 && id[i]; ++i)
            bytes[i] = uint8_t(id[i]);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
}

void PutLittleEndian(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t GetLittleEndian(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24;
}

} // namespace

ZFile::ZFile(ZFileSystem* fileSystem) : FileSystem(fileSystem) {}

void ZFile::SetPath(ZTFILESYSPATH kind) {
    if (!FileSystem) {
        OwnPath.SetPath(u"", kind);
        return;
    }
    if (const ZTPath* path = FileSystem->GetPath(kind)) {
        OwnPath.Path = path->Path;
        OwnPath.Archive = path->Archive;
        OwnPath.Kind = path->Kind;
    }
}

void ZFile::Reset() {
    std::vector<uint8_t>().swap(Data);
    Size = 0;
    Position = 0;
    ChunkId = 0;
    ChunkSize = 0;
    ChunkDataStart = 0;
    Mode = ZFM_CLOSED;
    OpenFlag = false;
}

bool ZFile::Open(const char16_t* name, ZTFILEMODE mode) {
    Reset();
    if (name)
        SetName(name);
    if (mode == ZFM_READ) {
        uint32_t count = 0;
        try {
            count = Search(Name.c_str(), nullptr, 0, false, &Data);
        } catch (const std::bad_alloc&) {
        }
        if (count > 0) {
            Size = int32_t(count);
            Mode = ZFM_READ;
        } else {
            std::vector<uint8_t>().swap(Data);
        }
    } else if (mode == ZFM_WRITE) {
        Mode = ZFM_WRITE;
    }
    OpenFlag = Mode != ZFM_CLOSED;
    return OpenFlag;
}

bool ZFile::Close() {
    const bool saved = Mode != ZFM_WRITE || Save(Name.c_str());
    Reset();
    return saved;
}

void ZFile::HDReset(const char16_t* name) {
    Reset();
    if (name)
        SetName(name);
}

uint32_t ZFile::Read(void* buffer, uint32_t count) {
    if (Mode == ZFM_CLOSED || !buffer)
        return 0;
    uint32_t n = std::min<uint32_t>(count, uint32_t(Size - Position));
    if (n)
        std::memcpy(buffer, Data.data() + Position, n);
    Position += int32_t(n);
    return n;
}

uint32_t ZFile::Write(const void* data, uint32_t count) {
    if (Mode != ZFM_WRITE || !data || count == 0 || int64_t(Position) + count > MaxFileSize)
        return 0;
    if (int64_t(Data.size()) - Position <= int64_t(count)) {
        int64_t grown = Size <= int64_t(count) ? int64_t(Size) + 2 * int64_t(count) : 2 * int64_t(Size);
        try {
            Data.resize(size_t(std::min(grown, MaxFileSize + 1)));
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    std::memcpy(Data.data() + Position, data, count);
    Position += int32_t(count);
    Size = std::max(Size, Position);
    return count;
}

void ZFile::WriteF(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        std::string text(size_t(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        Write(text.data(), uint32_t(length));
    }
    va_end(args);
}

void ZFile::WriteS(const char16_t* text) {
    if (!text)
        return;
    std::u16string_view units(text);
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (char16_t unit : units) {
        bytes.push_back(uint8_t(unit));
        bytes.push_back(uint8_t(unit >> 8));
    }
    Write(bytes.data(), uint32_t(bytes.size()));
}

bool ZFile::Seek(int32_t offset, ZTFILESEEK origin) {
    int64_t target;
    if (origin == ZFSEEK_START)
        target = offset;
    else if (origin == ZFSEEK_CURRENT)
        target = int64_t(Position) + offset;
    else
        return true;
    Position = int32_t(std::clamp<int64_t>(target, 0, Size));
    return true;
}

uint8_t* ZFile::GetDataPtr() {
    return Mode == ZFM_CLOSED ? nullptr : Data.data();
}

uint8_t* ZFile::GetChunkPtr() {
    return Mode == ZFM_CLOSED ? nullptr : Data.data() + ChunkDataStart;
}

bool ZFile::FindChunk(const char* id, int32_t start) {
    return FindChunk(ChunkIdOf(id), start);
}

bool ZFile::FindChunk(uint32_t id, int32_t start) {
    if (Mode != ZFM_READ)
        return false;
    start = std::clamp(start, 0, Size);
    bool wrap = Position > start;
    if (FindChunkFrom(id, std::max(Position, start)) || (wrap && FindChunkFrom(id, start)))
        return true;
    Position = Size;
    ChunkSize = 0;
    return false;
}

// Walks the headers from one offset. A header cut short by the end of the data, or a length that is
// negative or runs past the end, ends the walk: the data there is not a chunk sequence.
bool ZFile::FindChunkFrom(uint32_t id, int32_t from) {
    int64_t at = from;
    while (at + ChunkHeaderSize <= Size) {
        const uint8_t* header = Data.data() + at;
        int32_t length = int32_t(GetLittleEndian(header + 4));
        int64_t dataStart = at + ChunkHeaderSize;
        if (length < 0 || dataStart + length > Size)
            return false;
        if (GetLittleEndian(header) == id) {
            Position = int32_t(dataStart);
            ChunkId = id;
            ChunkSize = length;
            ChunkDataStart = int32_t(dataStart);
            return true;
        }
        at = dataStart + length;
    }
    return false;
}

bool ZFile::StartChunk(const char* id) {
    return StartChunk(ChunkIdOf(id));
}

bool ZFile::StartChunk(uint32_t id) {
    if (Mode != ZFM_WRITE)
        return false;
    uint8_t header[ChunkHeaderSize];
    PutLittleEndian(header, id);
    PutLittleEndian(header + 4, 0);
    if (Write(header, ChunkHeaderSize) != ChunkHeaderSize)
        return false;
    ChunkId = id;
    ChunkSize = 0;
    ChunkDataStart = Position;
    return true;
}

bool ZFile::EndChunk() {
    if (Mode != ZFM_WRITE || ChunkDataStart == 0 || Position < ChunkDataStart)
        return false;
    ChunkSize = Position - ChunkDataStart;
    uint8_t* header = Data.data() + ChunkDataStart - ChunkHeaderSize;
    PutLittleEndian(header, ChunkId);
    PutLittleEndian(header + 4, uint32_t(ChunkSize));
    ChunkDataStart = 0;
    return true;
}
