// The engine's display and quality settings, read once at start-up from "cfg.dat": 18 little-endian 32-bit values.
// The player's own file in the per-user configuration folder comes first; without it the file the game ships
// beside the executable holds the defaults. Without either the configuration program is started (and the engine
// ends so the user configures first); when that program can't be started the built-in defaults apply.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The settings as the engine keeps them; the getters below read them.
struct ZConfigSettings {
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    int32_t ShadowMapSize = 0;
    int32_t TextureQuality = 0;
    int32_t RefreshRate = 0;
    int32_t TrackRender = 0;
    int32_t BitDepth = 0;
    bool ShadowMapFiltering = false;
    bool Force11Shaders = false;
    bool WaterReflRefr = false;
    bool VSync = false;
    bool DynamicLights = false;
    int32_t TexFilterType = 0;
    int32_t AnisotropyDegree = 0;
    bool Shadows = false;
    int32_t Antialiasing = 0;
    bool TripleBuffer = false;
    bool Specular = false;
};

using ZConfigValidateCallback = void (*)(int32_t* width, int32_t* height);

// What loading the configuration reaches outside the settings.
struct ZConfigEnvironment {
    // The executable's full path; the shipped cfg.dat and the configuration program lie in its folder.
    std::u16string ExecutablePath;
    // The player's configuration folder (with or without a separator at its end), whose cfg.dat comes before the
    // shipped one; empty for none.
    std::u16string UserFolder;
    // Starts a program by its path with a working folder; true when it started.
    std::function<bool(const std::u16string& program, const std::u16string& folder)> StartProgram;
    // Ends the process with an exit code.
    std::function<void(int)> EndProcess;
    // Hands a texture-quality level (0 best .. 3 lowest) to the texture manager.
    std::function<void(int32_t)> ApplyTextureQuality;
    // Takes one line for the log: a file too short or too long, a value of the file that was out of range or a code
    // that is unknown, and what is used in its place.
    std::function<void(const std::u16string&)> Report;
};

// The engine-wide settings.
ZConfigSettings& ZConfig();
// Reads the player's cfg.dat or else the shipped one, or starts the configuration program and ends the process, or
// applies the defaults; then lets the validate callback change width and height. A value of the file that the
// display or the device cannot take (a screen or shadow-map size beyond the device's surfaces, a screen smaller
// than the interface's, a refresh rate, anisotropy or antialiasing out of range) gives way to its default, with one
// reported line naming cfg.dat, the setting and the value. An unknown texture-quality, track-render or texture-filter
// code is reported and taken as the getters take it (the quality unchanged, no tracks, anisotropic filtering); a
// file shorter than its 18 values is reported and not used, one longer is reported and read up to them.
void ZLoadConfiguration(const ZConfigEnvironment& environment);

extern "C" {
// Loads the configuration of the running executable: the configuration program is started by its full path
// beside the executable, and the process ends with code 0 only when it started.
void ZelkorLoadConfiguration();
int32_t ZelkorEngineSetConfigValidateCallback(ZConfigValidateCallback callback);
int32_t ZelkorSetShadowMapSize(int32_t size);
int32_t ZelkorGetScreenWidth();
int32_t ZelkorGetScreenHeight();
int32_t ZelkorGetShadowMapSize();
int32_t ZelkorGetTextureQuality();
int32_t ZelkorGetRefreshRate();
bool ZelkorGetTrackRender();
int32_t ZelkorGetBitDepth();
bool ZelkorGetShadowMapFiltering();
bool ZelkorGetForce11Shaders();
bool ZelkorRenderWaterReflRefr();
bool ZelkorRenderVSync();
bool ZelkorRenderDynamicLights();
int32_t ZelkorGetTexFilterType();
int32_t ZelkorGetAnisotropyDegree();
bool ZelkorRenderShadows();
int32_t ZelkorGetAntialiasing();
bool ZelkorGetTrippleBuffer();
bool ZelkorRenderSpecular();
}
