#include "Zelkor/core/files/ZProfilesFile.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Platform/Win/Files/FileReplacement.h"

#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/WinTypes.h"

#include <cstring>
#include <filesystem>

namespace {

uint8_t Profiles[ZPROFILE_RECORD_COUNT][ZPROFILE_RECORD_SIZE];

} // namespace

bool ZLoadProfilesFile(const std::string& path) {
    std::memset(Profiles, 0, sizeof Profiles);
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return DiskFile::Read(path, Profiles, sizeof Profiles) > 0 || DiskFile::Length(path) == 0;
    return DiskFile::Write(path, Profiles, sizeof Profiles);
}

int32_t ZelkorLoadProfiles() {
    const std::filesystem::path executable = Win::GetModulePath();
    return ZLoadProfilesFile((executable.parent_path() / "Player.profiles").string()) ? 0 : E_FAIL;
}
