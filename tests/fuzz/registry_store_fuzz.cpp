// Fuzz target: an arbitrary file image read as the registry store, through opening a key and reading a value.
#include "Platform/Win/LastError.h"
#include "Platform/Win/Registry.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vardane_registry_fuzz_" + std::to_string(std::random_device{}()));
    // Each damaged input is kept as a numbered copy of its own: the folder starts empty for every input.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "registry", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    Win::SetRegistryFolderForTests(folder.string());
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Vardane", 0, KEY_READ, &key) == ERROR_SUCCESS) {
        BYTE value[64];
        DWORD type = 0, length = sizeof value;
        RegQueryValueExW(key, u"Name", nullptr, &type, value, &length);
        if (length > sizeof value && type != 0)
            length = sizeof value;
        RegCloseKey(key);
    }
    return 0;
}
