// One player profile: name, campaign progress, difficulty, four volumes and three switches.
#pragma once

#include <cstdint>

constexpr int ZPROFILE_NAME_UNITS = 256;

struct PLAYERPROFILE {
    char16_t name[ZPROFILE_NAME_UNITS] = {};
    // Missions completed in campaign 1 and 2 (0 to 10).
    int32_t status1 = 0;
    int32_t status2 = 0;
    // Current campaign: 1 or 2, 0 before any.
    int32_t status = 0;
    int32_t difficulty = 1;
    int32_t volumeMaster = 255;
    int32_t volumeMusic = 255;
    int32_t volumeSFX2D = 255;
    int32_t volumeSFX3D = 255;
    bool voiceEnable = true;
    bool voiceConfirmEnable = true;
    bool hwCursorEnable = true;
};
