// File reading and writing for the D3DX-shaped loaders.
#include "Platform/D3DX9/FileBytes.h"

#include "Platform/Direct3D9/Log.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/WideString.h"

#include <cstdio>
#include <memory>

namespace d3dx {
namespace {

constexpr long kMaxFileBytes = 512L * 1024 * 1024;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

} // namespace

bool ReadWholeFile(LPCWSTR name, std::vector<uint8_t>& bytes) {
    if (!name)
        return false;
    std::string path;
    if (!Win::ResolvePath(std::u16string_view(name), path)) {
        D3D9::LogError("D3DX: file not found: %s", path.c_str());
        return false;
    }
    File file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        D3D9::LogError("D3DX: cannot open %s", path.c_str());
        return false;
    }
    const long size = std::ftell(file.get());
    if (size < 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        D3D9::LogError("D3DX: unreadable or oversized file %s", path.c_str());
        return false;
    }
    bytes.resize(size_t(size));
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        D3D9::LogError("D3DX: short read of %s", path.c_str());
        return false;
    }
    return true;
}

bool WriteWholeFile(LPCWSTR name, const std::vector<uint8_t>& bytes) {
    std::string path;
    if (!name || !Win::ResolvePathForCreate(std::u16string_view(name), path)) {
        D3D9::LogError("D3DX: cannot create %s", path.c_str());
        return false;
    }
    File file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
        D3D9::LogError("D3DX: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace d3dx
