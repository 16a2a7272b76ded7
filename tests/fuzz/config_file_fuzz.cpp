// Fuzz target: an arbitrary file image read as "cfg.dat", the engine's display and quality settings.
#include "Zelkor/core/global/ZConfiguration.h"

#include "Platform/Win/WideString.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vardane_config_fuzz_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "cfg.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    ZConfigEnvironment environment;
    environment.ExecutablePath = Win::Utf8ToUtf16((folder / "game").string());
    environment.StartProgram = [](const std::u16string&, const std::u16string&) { return false; };
    environment.EndProcess = [](int) {};
    environment.ApplyTextureQuality = [](int32_t) {};
    ZLoadConfiguration(environment);
    return 0;
}
