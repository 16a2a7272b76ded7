#include "Zelkor/core/global/ZConfiguration.h"

#include "Platform/Win/Files/DiskFile.h"
#include "Zelkor/core/files/ZLog.h"
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/core/render/ZTextureManager.h"

#include "Platform/Win/Files/ModulePath.h"
#include "Platform/Win/Files/PathResolver.h"
#include "Platform/Win/Process.h"
#include "Platform/Win/Files/UserDataFolder.h"
#include "Platform/Win/WideString.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int FieldCount = 18;
constexpr uint32_t FileSize = FieldCount * 4;

ZConfigValidateCallback ValidateCallback = nullptr;

std::u16string FolderOf(const std::u16string& path) {
    size_t cut = path.find_last_of(u"\\/");
    return cut == std::u16string::npos ? std::u16string() : path.substr(0, cut + 1);
}

// The quality level of a texture-quality code of the file; -1 for an unknown code.
int32_t TextureQualityLevel(int32_t code) {
    switch (code) {
    case 400:
        return 0;
    case 300:
        return 1;
    case 200:
        return 2;
    case 100:
        return 3;
    default:
        return -1;
    }
}

void ApplyTextureQuality(const ZConfigEnvironment& environment, int32_t level) {
    ZConfig().TextureQuality = level;
    if (environment.ApplyTextureQuality)
        environment.ApplyTextureQuality(level);
}

// The program is named as the application and its quoted path is the whole command line, so a folder name
// with spaces can't make another program start.
bool StartProgram(const std::u16string& program, const std::u16string& folder) {
    std::u16string commandLine = u"\"" + program + u"\"";
    STARTUPINFOW startup{sizeof(STARTUPINFOW), 0, 0};
    PROCESS_INFORMATION information{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &startup, &information))
        return false;
    CloseHandle(information.hThread);
    CloseHandle(information.hProcess);
    return true;
}

std::u16string DecimalText(int64_t value) {
    return Win::Utf8ToUtf16(std::to_string(value));
}

void ReportConfigLine(const ZConfigEnvironment& environment, const std::u16string& line) {
    if (environment.Report)
        environment.Report(line);
}

// The file's 18 values; false when it is missing or shorter than all of them. A file that is there but too short is
// reported and not used; bytes behind the 18 values are reported and ignored.
bool ReadFields(const std::u16string& path, std::array<int32_t, FieldCount>& fields,
                const ZConfigEnvironment& environment) {
    std::string disk;
    uint8_t bytes[FileSize + 1];
    if (!Win::ResolvePath(path, disk) || !DiskFile::Exists(disk))
        return false;
    if (const std::string kind = DiskFile::NonFileKind(disk); !kind.empty()) {
        ReportConfigLine(environment,
                         path + u": " + Win::Utf8ToUtf16(kind) + u", not a file: it is not used; remove it");
        return false;
    }
    const uint32_t count = DiskFile::Read(disk, bytes, sizeof bytes);
    if (count < FileSize) {
        ReportConfigLine(environment, path + u": " + DecimalText(DiskFile::Length(disk)) + u" bytes, fewer than the " +
                                          DecimalText(FileSize) + u" of its " + DecimalText(FieldCount) +
                                          u" values: the file is not used");
        return false;
    }
    if (count > FileSize)
        ReportConfigLine(environment, path + u": " + DecimalText(DiskFile::Length(disk)) + u" bytes, more than the " +
                                          DecimalText(FileSize) + u" of its " + DecimalText(FieldCount) +
                                          u" values: what follows them is ignored");
    for (int i = 0; i < FieldCount; ++i)
        fields[i] =
            int32_t(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 | uint32_t(bytes[4 * i + 3]) << 24);
    return true;
}

// The values a setting of the file may hold, and its default.
struct FieldRange {
    const char16_t* Name;
    int32_t Lowest, Highest, Default;
};

// The longest edge of a surface the device makes, and the smallest screen the interface is laid out for.
constexpr int32_t LongestEdge = 8192;
constexpr FieldRange WidthRange{u"screen width", 320, LongestEdge, 800};
constexpr FieldRange HeightRange{u"screen height", 240, LongestEdge, 600};
constexpr FieldRange ShadowMapRange{u"shadow-map size", 1, LongestEdge, 512};
constexpr FieldRange RefreshRange{u"refresh rate", 0, 1000, 60};
constexpr FieldRange AnisotropyRange{u"anisotropy degree", 0, 16, 2};
constexpr FieldRange AntialiasingRange{u"antialiasing", -1, 16, -1};

// The value when it lies in its range, else its default, reported.
int32_t InRange(int32_t value, const FieldRange& range, const std::u16string& file,
                const ZConfigEnvironment& environment) {
    if (value >= range.Lowest && value <= range.Highest)
        return value;
    ReportConfigLine(environment, file + u": the " + range.Name + u" " + DecimalText(value) + u" is out of range (" +
                                      DecimalText(range.Lowest) + u" to " + DecimalText(range.Highest) + u"): " +
                                      DecimalText(range.Default) + u" is used");
    return range.Default;
}

// A code the configuration program never writes: reported with what it gives (its value is kept as the getters
// read it).
void ReportUnknownCode(int32_t value, const char16_t* name, const char16_t* known, const char16_t* effect,
                       const std::u16string& file, const ZConfigEnvironment& environment) {
    ReportConfigLine(environment,
                     file + u": the " + name + u" " + DecimalText(value) + u" is unknown (" + known + u"): " + effect);
}

void ApplyFields(const std::array<int32_t, FieldCount>& f, const std::u16string& file,
                 const ZConfigEnvironment& environment) {
    ZConfigSettings& s = ZConfig();
    s.ScreenWidth = InRange(f[0], WidthRange, file, environment);
    s.ScreenHeight = InRange(f[1], HeightRange, file, environment);
    s.ShadowMapSize = InRange(f[2], ShadowMapRange, file, environment);
    if (int32_t level = TextureQualityLevel(f[3]); level >= 0)
        ApplyTextureQuality(environment, level);
    else
        ReportUnknownCode(f[3], u"texture-quality code", u"100, 200, 300 or 400",
                          u"the texture quality stays as it was", file, environment);
    s.RefreshRate = InRange(f[4], RefreshRange, file, environment);
    s.TrackRender = f[5];
    if (f[5] != 0 && f[5] != 1)
        ReportUnknownCode(f[5], u"track-render code", u"0 or 1", u"no tracks are drawn", file, environment);
    s.BitDepth = f[6] ? 32 : 16;
    s.ShadowMapFiltering = f[7] == 1;
    s.Force11Shaders = f[8] == 1;
    s.WaterReflRefr = f[9] == 1;
    s.VSync = f[10] == 1;
    s.DynamicLights = f[11] == 1;
    s.TexFilterType = f[12];
    if (f[12] < 0 || f[12] > 2)
        ReportUnknownCode(f[12], u"texture-filter code", u"0, 1 or 2", u"textures are filtered anisotropically", file,
                          environment);
    s.AnisotropyDegree = InRange(f[13], AnisotropyRange, file, environment);
    s.Shadows = (f[14] & 0xFF) != 0;
    s.Antialiasing = InRange(f[15], AntialiasingRange, file, environment);
    s.TripleBuffer = (f[16] & 0xFF) != 0;
    s.Specular = (f[17] & 0xFF) != 0;
    if (!s.Shadows)
        s.ShadowMapSize = 2;
}

// Water reflection and vertical sync keep their values.
void ApplyDefaults(const ZConfigEnvironment& environment) {
    ZConfigSettings& s = ZConfig();
    s.ScreenWidth = WidthRange.Default;
    s.ScreenHeight = HeightRange.Default;
    s.ShadowMapSize = ShadowMapRange.Default;
    ApplyTextureQuality(environment, 2);
    s.RefreshRate = RefreshRange.Default;
    s.TrackRender = 1;
    s.BitDepth = 32;
    s.ShadowMapFiltering = false;
    s.Force11Shaders = false;
    s.DynamicLights = false;
    s.TexFilterType = 0;
    s.AnisotropyDegree = AnisotropyRange.Default;
    s.Shadows = true;
    s.Antialiasing = AntialiasingRange.Default;
    s.TripleBuffer = false;
    s.Specular = true;
}

} // namespace

ZConfigSettings& ZConfig() {
    static ZConfigSettings settings;
    return settings;
}

// A file shorter than its 18 values is not trusted: the player's gives way to the shipped one, and without a
// readable one the defaults apply, the configuration program not started because a file is there.
void ZLoadConfiguration(const ZConfigEnvironment& environment) {
    const std::u16string folder = FolderOf(environment.ExecutablePath);
    const std::u16string file = folder + u"cfg.dat";
    std::u16string userFile;
    if (!environment.UserFolder.empty())
        userFile = environment.UserFolder + (environment.UserFolder.ends_with(u'/') ? u"" : u"/") + u"cfg.dat";
    std::array<int32_t, FieldCount> fields{};
    std::string disk;
    if (!userFile.empty() && ReadFields(userFile, fields, environment)) {
        ApplyFields(fields, userFile, environment);
    } else if (ReadFields(file, fields, environment)) {
        ApplyFields(fields, file, environment);
    } else {
        const bool exists = Win::ResolvePath(file, disk) || (!userFile.empty() && Win::ResolvePath(userFile, disk));
        if (!exists && environment.StartProgram && environment.StartProgram(folder + u"VardaneConfig.exe", folder)) {
            if (environment.EndProcess)
                environment.EndProcess(0);
            return;
        }
        ApplyDefaults(environment);
    }
    if (ValidateCallback)
        ValidateCallback(&ZConfig().ScreenWidth, &ZConfig().ScreenHeight);
}

void ZelkorLoadConfiguration() {
    ZConfigEnvironment environment;
    environment.ExecutablePath = Win::Utf8ToUtf16(Win::GetModulePath());
    environment.UserFolder = Win::Utf8ToUtf16(Win::GetUserConfigFolder());
    environment.StartProgram = StartProgram;
    environment.EndProcess = [](int code) { std::exit(code); };
    environment.ApplyTextureQuality = [](int32_t level) {
        if (ZTextureManager* textures = ZTextureManager::GetInstancePtr())
            textures->SetTextureQuality(ZTEXTUREQUALITY(level));
    };
    environment.Report = [](const std::u16string& line) {
        std::fprintf(stderr, "%s\n", Win::Utf16ToUtf8(line).c_str());
        if (Global && Global->ErrorLog)
            Global->ErrorLog->Print(u"%s", line.c_str());
    };
    ZLoadConfiguration(environment);
}

int32_t ZelkorEngineSetConfigValidateCallback(ZConfigValidateCallback callback) {
    ValidateCallback = callback;
    return 0;
}

int32_t ZelkorSetShadowMapSize(int32_t size) {
    return ZConfig().ShadowMapSize = size;
}
int32_t ZelkorGetScreenWidth() {
    return ZConfig().ScreenWidth;
}
int32_t ZelkorGetScreenHeight() {
    return ZConfig().ScreenHeight;
}
int32_t ZelkorGetShadowMapSize() {
    return ZConfig().ShadowMapSize;
}
int32_t ZelkorGetTextureQuality() {
    return ZConfig().TextureQuality;
}
int32_t ZelkorGetRefreshRate() {
    return ZConfig().RefreshRate;
}
bool ZelkorGetTrackRender() {
    return ZConfig().TrackRender == 1;
}
int32_t ZelkorGetBitDepth() {
    return ZConfig().BitDepth;
}
bool ZelkorGetShadowMapFiltering() {
    return ZConfig().ShadowMapFiltering;
}
bool ZelkorGetForce11Shaders() {
    return ZConfig().Force11Shaders;
}
bool ZelkorRenderWaterReflRefr() {
    return ZConfig().WaterReflRefr;
}
bool ZelkorRenderVSync() {
    return ZConfig().VSync;
}
bool ZelkorRenderDynamicLights() {
    return ZConfig().DynamicLights;
}
int32_t ZelkorGetTexFilterType() {
    return ZConfig().TexFilterType;
}
int32_t ZelkorGetAnisotropyDegree() {
    return ZConfig().AnisotropyDegree;
}
bool ZelkorRenderShadows() {
    return ZConfig().Shadows;
}
int32_t ZelkorGetAntialiasing() {
    return ZConfig().Antialiasing;
}
bool ZelkorGetTrippleBuffer() {
    return ZConfig().TripleBuffer;
}
bool ZelkorRenderSpecular() {
    return ZConfig().Specular;
}
