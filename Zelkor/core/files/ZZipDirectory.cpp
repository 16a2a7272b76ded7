#include "Zelkor/core/files/ZZipDirectory.h"

#include "Platform/Win/LittleEndian.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using Win::Detail::ReadU16;
using Win::Detail::ReadU32;

constexpr uint32_t EndSignature = 0x06054B50;
constexpr uint32_t Zip64LocatorSignature = 0x07064B50;
constexpr uint32_t Zip64EndSignature = 0x06064B50;
constexpr uint32_t CentralSignature = 0x02014B50;
constexpr uint32_t LocalSignature = 0x04034B50;
constexpr size_t EndSize = 22;
constexpr size_t Zip64LocatorSize = 20;
constexpr size_t Zip64EndSize = 56;
constexpr size_t CentralSize = 46;
constexpr size_t LocalSize = 30;
constexpr uint16_t EncryptedFlag = 1;
// Deflate never packs more than about 1032 bytes into one; anything claiming more is damaged.
constexpr uint64_t MaxDeflateRatio = 1032;
// Compressed data is read and inflated in steps of this size, never all at once.
constexpr size_t ReadStep = 1 << 20;

bool ReadU64(std::span<const uint8_t> data, size_t offset, uint64_t& value) {
    uint32_t low = 0, high = 0;
    if (!ReadU32(data, offset, low) || !ReadU32(data, offset + 4, high))
        return false;
    value = uint64_t(high) << 32 | low;
    return true;
}

struct CachedDirectory {
    DiskFile::Stamp Stamp;
    std::shared_ptr<const ZZipDirectory> Directory;
};

std::mutex CacheLock;
std::map<std::string, CachedDirectory> Cache;

// Where the central directory lies and how many records it holds, from the end record (and its zip64 form).
struct CentralPlace {
    uint64_t Offset = 0;
    uint64_t Size = 0;
    uint64_t Count = 0;
};

bool FindCentralDirectory(const DiskFile::Reader& archive, CentralPlace& place) {
    const uint64_t fileSize = archive.Size();
    if (fileSize < EndSize)
        return false;
    // The end record sits in the last 22 bytes plus a comment of up to 65,535 bytes.
    const size_t tailSize = size_t(std::min<uint64_t>(fileSize, EndSize + 0xFFFF));
    std::vector<uint8_t> tail(tailSize);
    if (!archive.ReadAt(fileSize - tailSize, tail.data(), tailSize))
        return false;
    for (size_t at = tailSize - EndSize + 1; at-- > 0;) {
        uint32_t signature = 0, commentSize = 0, count = 0, size = 0, offset = 0;
        if (!ReadU32(tail, at, signature) || signature != EndSignature || !ReadU16(tail, at + 20, commentSize) ||
            at + EndSize + commentSize != tailSize)
            continue;
        ReadU16(tail, at + 10, count);
        ReadU32(tail, at + 12, size);
        ReadU32(tail, at + 16, offset);
        place = {offset, size, count};
        if (count != 0xFFFF && size != 0xFFFFFFFF && offset != 0xFFFFFFFF)
            return true;
        // A zip64 archive: the locator just before the end record names the zip64 end record.
        const uint64_t endAt = fileSize - tailSize + at;
        uint8_t locator[Zip64LocatorSize], end[Zip64EndSize];
        uint32_t locatorSignature = 0, endSignature = 0;
        uint64_t zip64EndAt = 0;
        if (endAt < Zip64LocatorSize || !archive.ReadAt(endAt - Zip64LocatorSize, locator, sizeof locator) ||
            !ReadU32(locator, 0, locatorSignature) || locatorSignature != Zip64LocatorSignature ||
            !ReadU64(locator, 8, zip64EndAt) || !archive.ReadAt(zip64EndAt, end, sizeof end) ||
            !ReadU32(end, 0, endSignature) || endSignature != Zip64EndSignature)
            return false;
        return ReadU64(end, 32, place.Count) && ReadU64(end, 40, place.Size) && ReadU64(end, 48, place.Offset);
    }
    return false;
}

// Takes the 64-bit sizes and offset of a zip64 extra field for the fields whose 32-bit value is all ones.
bool ApplyZip64Extra(std::span<const uint8_t> extra, ZZipEntryRef& entry, bool wideUncompressed, bool wideCompressed,
                     bool wideOffset) {
    for (size_t at = 0; at + 4 <= extra.size();) {
        uint32_t id = 0, size = 0;
        ReadU16(extra, at, id);
        ReadU16(extra, at + 2, size);
        if (at + 4 + size > extra.size())
            return false;
        if (id == 1) {
            auto field = extra.subspan(at + 4, size);
            size_t next = 0;
            for (auto [wide, value] :
                 {std::pair{wideUncompressed, &entry.UncompressedSize},
                  std::pair{wideCompressed, &entry.CompressedSize}, std::pair{wideOffset, &entry.LocalHeaderOffset}}) {
                if (!wide)
                    continue;
                if (!ReadU64(field, next, *value))
                    return false;
                next += 8;
            }
            return true;
        }
        at += 4 + size;
    }
    return !wideUncompressed && !wideCompressed && !wideOffset;
}

} // namespace

std::string ZZipDirectory::Key(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    return key;
}

const ZZipEntryRef* ZZipDirectory::Find(std::string_view name) const {
    auto it = Entries.find(Key(name));
    return it == Entries.end() ? nullptr : &it->second;
}

bool ZZipDirectory::Build() {
    CentralPlace place;
    if (!Archive.IsOpen() || !FindCentralDirectory(Archive, place) || place.Offset > Archive.Size() ||
        place.Size > Archive.Size() - place.Offset || place.Count > place.Size / CentralSize + 1)
        return false;
    std::vector<uint8_t> central(size_t(place.Size));
    if (!Archive.ReadAt(place.Offset, central.data(), central.size()))
        return false;
    Entries.reserve(size_t(place.Count));
    size_t at = 0;
    for (uint64_t i = 0; i < place.Count; ++i) {
        uint32_t signature = 0, flags = 0, method = 0, crc = 0, compressed = 0, uncompressed = 0, nameSize = 0,
                 extraSize = 0, commentSize = 0, offset = 0;
        if (!ReadU32(central, at, signature) || signature != CentralSignature || !ReadU16(central, at + 8, flags) ||
            !ReadU16(central, at + 10, method) || !ReadU32(central, at + 16, crc) ||
            !ReadU32(central, at + 20, compressed) || !ReadU32(central, at + 24, uncompressed) ||
            !ReadU16(central, at + 28, nameSize) || !ReadU16(central, at + 30, extraSize) ||
            !ReadU16(central, at + 32, commentSize) || !ReadU32(central, at + 42, offset))
            return false;
        const size_t recordSize = CentralSize + nameSize + extraSize + commentSize;
        if (recordSize > central.size() - at)
            return false;
        ZZipEntryRef entry{offset, compressed, uncompressed, crc, uint16_t(method), uint16_t(flags)};
        auto extra = std::span<const uint8_t>(central).subspan(at + CentralSize + nameSize, extraSize);
        if (!ApplyZip64Extra(extra, entry, uncompressed == 0xFFFFFFFF, compressed == 0xFFFFFFFF, offset == 0xFFFFFFFF))
            return false;
        std::string_view name(reinterpret_cast<const char*>(central.data() + at + CentralSize), nameSize);
        // A name stored twice resolves to its first entry, as a walk from the start would find it.
        Entries.try_emplace(Key(name), entry);
        at += recordSize;
    }
    return true;
}

std::string ZZipDirectory::Refusal(const ZZipEntryRef& entry) const {
    if (entry.Flags & EncryptedFlag)
        return "it is encrypted";
    if (entry.LocalHeaderOffset > Archive.Size() || entry.CompressedSize > Archive.Size() - entry.LocalHeaderOffset)
        return "its data would lie beyond the archive's end";
    if (entry.Method != Stored && entry.Method != Deflated)
        return "its compression method " + std::to_string(entry.Method) + " is neither stored nor deflated";
    if (entry.Method == Stored && entry.UncompressedSize != entry.CompressedSize)
        return "it is stored with two different sizes";
    if (entry.Method == Deflated && entry.UncompressedSize / MaxDeflateRatio > entry.CompressedSize)
        return "its size is more than its compressed bytes can hold";
    if (entry.UncompressedSize > std::numeric_limits<uint32_t>::max())
        return "its size is beyond 4 GiB";
    return {};
}

uint32_t ZZipDirectory::Read(const ZZipEntryRef& entry, std::string_view name, void* buffer, uint32_t size,
                             std::string* why) const {
    const auto refuse = [why](std::string reason) -> uint32_t {
        if (why)
            *why = std::move(reason);
        return 0;
    };
    if (std::string reason = Refusal(entry); !reason.empty())
        return refuse(std::move(reason));
    // The local record must still carry the name: an archive rewritten in place within the file clock's
    // resolution keeps an outdated index. The record and the name it should carry come in one read.
    std::vector<uint8_t> local(LocalSize + name.size());
    uint32_t signature = 0, nameSize = 0, extraSize = 0;
    if (!Archive.ReadAt(entry.LocalHeaderOffset, local.data(), local.size()) || !ReadU32(local, 0, signature) ||
        signature != LocalSignature || !ReadU16(local, 26, nameSize) || !ReadU16(local, 28, extraSize))
        return refuse("its local record is missing");
    if (nameSize != name.size() ||
        Key(std::string_view(reinterpret_cast<const char*>(local.data() + LocalSize), nameSize)) != Key(name))
        return refuse("its local record names another entry");
    const uint64_t dataAt = entry.LocalHeaderOffset + LocalSize + nameSize + extraSize;
    if (dataAt > Archive.Size() || entry.CompressedSize > Archive.Size() - dataAt)
        return refuse("its data would lie beyond the archive's end");

    const uint32_t wanted = std::min<uint32_t>(size, uint32_t(entry.UncompressedSize));
    const bool whole = wanted == entry.UncompressedSize;
    auto* out = static_cast<uint8_t*>(buffer);
    if (entry.Method == Stored) {
        if (!Archive.ReadAt(dataAt, out, wanted))
            return refuse("its data cannot be read");
    } else {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return refuse("there is no memory to inflate it");
        std::vector<uint8_t> input(size_t(std::min<uint64_t>(entry.CompressedSize, ReadStep)));
        uint64_t consumed = 0;
        int status = Z_OK;
        stream.next_out = out;
        stream.avail_out = wanted;
        while (stream.avail_out > 0 && status == Z_OK) {
            if (stream.avail_in == 0) {
                const size_t step = size_t(std::min<uint64_t>(entry.CompressedSize - consumed, input.size()));
                if (step == 0 || !Archive.ReadAt(dataAt + consumed, input.data(), step))
                    break;
                consumed += step;
                stream.next_in = input.data();
                stream.avail_in = uInt(step);
            }
            status = inflate(&stream, Z_NO_FLUSH);
        }
        const uint32_t produced = uint32_t(stream.total_out);
        inflateEnd(&stream);
        if (produced != wanted || (status != Z_OK && status != Z_STREAM_END))
            return refuse("its compressed data is damaged or shorter than its size");
    }
    // The checksum covers the whole entry; a partial read has nothing to check it against.
    if (whole && uint32_t(crc32_z(0, out, wanted)) != entry.Crc)
        return refuse("its checksum is wrong");
    return wanted;
}

std::shared_ptr<const ZZipDirectory> ZZipDirectory::Of(const std::string& path) {
    DiskFile::Stamp stamp;
    if (!DiskFile::StampOf(path, stamp)) {
        Forget(path);
        return nullptr;
    }
    {
        std::lock_guard lock(CacheLock);
        auto it = Cache.find(path);
        if (it != Cache.end() && it->second.Stamp == stamp)
            return it->second.Directory;
    }
    auto directory = std::make_shared<ZZipDirectory>(path);
    if (!directory->Build())
        return nullptr;
    std::lock_guard lock(CacheLock);
    Cache[path] = {stamp, directory};
    return directory;
}

void ZZipDirectory::Forget(const std::string& path) {
    std::lock_guard lock(CacheLock);
    Cache.erase(path);
}
