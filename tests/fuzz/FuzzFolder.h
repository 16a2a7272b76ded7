// A scratch folder for one fuzzing run, for targets whose reader takes files rather than memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct FuzzFolder {
    explicit FuzzFolder(const char* prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        Path = pattern;
    }
    ~FuzzFolder() { std::filesystem::remove_all(Path); }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;

    // Writes the input as the file of that name in the folder; its full path.
    std::string Write(const char* name, const uint8_t* data, size_t size) const {
        const std::string file = Path + "/" + name;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return file;
    }

    // Removes every file the last input left, such as the numbered copies of damaged files.
    void Empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(Path))
            std::filesystem::remove_all(entry.path());
    }

    std::string Path;
};
