// Savegame records in tests: written through a platform file handle into a scratch file and read back as bytes,
// and bytes handed to a reader as a C stream.
#pragma once

#include "Platform/Win/Files/FileHandle.h"
#include "Platform/Win/WideString.h"
#include "tests/support/ScratchFolder.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

inline std::vector<uint8_t> WriteRecord(const std::function<bool(void*)>& write, bool* ok = nullptr) {
    ScratchFolder folder;
    const std::string path = folder.Path("record.bin");
    HANDLE file = CreateFileW(Win::Utf8ToUtf16(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool written = write(file);
    CloseHandle(file);
    if (ok)
        *ok = written;
    const std::string bytes = folder.Read("record.bin");
    return {bytes.begin(), bytes.end()};
}

// The stream reads a copy of the bytes; it is closed when the holder goes.
struct RecordStream {
    // An empty record is no stream at all: every read from it fails.
    explicit RecordStream(std::vector<uint8_t> bytes) : Bytes(std::move(bytes)) {
        if (!Bytes.empty())
            Stream = fmemopen(Bytes.data(), Bytes.size(), "rb");
    }
    ~RecordStream() {
        if (Stream)
            fclose(Stream);
    }
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;
    std::vector<uint8_t> Bytes;
    FILE* Stream = nullptr;
};

inline std::vector<uint8_t> U32s(std::initializer_list<uint32_t> values) {
    std::vector<uint8_t> bytes;
    for (uint32_t v : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
    return bytes;
}
