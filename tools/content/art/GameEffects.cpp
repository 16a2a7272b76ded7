#include "tools/content/art/GameEffects.h"

#include "tools/content/art/DdsWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr uint32_t SpriteSize = 32, BurstSpriteSize = 64;

// A sprite of `side` texels with a round puff of that colour whose alpha falls from `centre` in its middle to 0 at its
// rim: `radius` sprite widths from its middle, which lies `rise` sprite widths above the sprite's middle. A sprite's
// upper edge takes the texture's last row of texels, so the puff rises toward the last rows.
std::vector<uint32_t> SoftDisc(uint32_t side, uint32_t rgb, float centre, float radius, float rise) {
    std::vector<uint32_t> pixels(size_t(side) * side);
    const float size = float(side), middleX = size * 0.5f, middleY = size * (0.5f + rise);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            const float dx = (float(x) + 0.5f - middleX) / (radius * size);
            const float dy = (float(y) + 0.5f - middleY) / (radius * size);
            const float fall = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const auto alpha = static_cast<uint32_t>(255.0f * centre * fall * fall + 0.5f);
            pixels[size_t(y) * side + x] = alpha << 24 | (rgb & 0xFFFFFFu);
        }
    return pixels;
}

// A puff as wide as its sprite, for what goes off in the air.
std::vector<uint32_t> CentredDisc(uint32_t rgb, float centre) {
    return SoftDisc(SpriteSize, rgb, centre, 0.5f, 0.0f);
}

// A burst's puff in the upper half of its sprite, two fifths of the sprite wide, its foot at the sprite's middle where
// the particle is: sprites face the camera, so a sprite's lower half leans into the ground below a particle thrown up
// from it, and there it is empty, so the ground cuts no straight edge through the puff. The puff keeps clear of the
// sprite's edges, in the texture's smaller copies too, so that no edge of the sprite shows either.
std::vector<uint32_t> RisingDisc(uint32_t rgb, float centre) {
    return SoftDisc(BurstSpriteSize, rgb, centre, 0.2f, 0.2f);
}

} // namespace

std::string EffectObjectScript(const std::string& name, int classId, const std::vector<EffectProperty>& properties) {
    std::string text = "CreateObject{ Name = \"" + name + "\", CLSID = " + std::to_string(classId) + ", OptionalID = 0";
    for (size_t i = 0; i < properties.size(); ++i) {
        const EffectProperty& p = properties[i];
        const bool list = p.Value.starts_with("{");
        text += ",\r\n  prop_" + std::to_string(i + 1) + " = {\"" + p.Name + "\"," + std::to_string(p.Type) + "," +
                (list ? p.Value : "\"" + p.Value + "\"") + "}";
    }
    return text + " }\r\n";
}

std::string EffectEmitterScript(const EffectEmitter& e) {
    std::vector<EffectProperty> properties = {
        {"Loop", 4, e.Loop ? "T" : "F"},
        {"Air slowdown", 4, "T"},
        {"Max. particles", 1, std::to_string(e.Particles)},
        {"Fire rate", 1, std::to_string(e.Rate > 0 ? e.Rate : e.Particles)},
        {"Initial force", 3, std::to_string(e.Force)},
        {"Mass of particle", 3, "1"},
        {"Start size", 3, std::to_string(e.StartSize)},
        {"End size", 3, std::to_string(e.EndSize)},
        {"Size offset", 3, std::to_string(e.StartSize * 0.5f)},
        {"Emiter Angle", 8, "-90 0 0"},
        {"Position offset", 8, e.Spread},
        {"Life time", 3, std::to_string(e.Life)},
        {"Life offset", 3, std::to_string(e.Life * 0.3f)},
        {"Material", 17, e.Material},
        {"Color 0", 13, e.Colours[0]},
        {"Color 1", 13, e.Colours[1]},
        {"Color 2", 13, e.Colours[2]},
        {"Color 3", 13, e.Colours[3]},
        {"Blend Mode", 1, std::to_string(e.Blend)},
    };
    if (e.Every > 0.0f)
        properties.push_back({"Fire time", 3, std::to_string(e.Every)});
    return EffectObjectScript(e.Name, 21, properties);
}

namespace {

struct System {
    const char* Name;
    std::vector<const char*> Emitters;
    const char* LightRange; // null: the effect gives no light
};

std::string SystemScript(const System& s) {
    std::string emitters = "{";
    for (size_t i = 0; i < s.Emitters.size(); ++i)
        emitters += std::string(i ? "," : "") + "\"" + s.Emitters[i] + "\"";
    emitters += "}";
    if (!s.LightRange)
        return EffectObjectScript(s.Name, 20, {{"Emiters", 0x100 | 21, emitters}});
    return EffectObjectScript(s.Name, 20,
                              {{"Emiters", 0x100 | 21, emitters},
                               {"IsExplosion", 4, "T"},
                               {"LightColor", 12, "255 190 110"},
                               {"LightRange", 3, s.LightRange},
                               {"LightTime", 3, "1.2"}});
}

} // namespace

std::vector<std::pair<std::string, std::string>> GameEffectFiles() {
    const EffectEmitter emitters[] = {
        {"fire_burst",
         "fx_burst_fire",
         1,
         24,
         0.8f,
         2.5f,
         10.0f,
         6.0f,
         "2 1 0",
         {"1 0.95 0.6 1", "1 0.7 0.25 0.9", "0.9 0.35 0.1 0.6", "0.3 0.1 0.05 0"}},
        {"smoke_puff",
         "fx_burst_smoke",
         0,
         12,
         2.5f,
         5.0f,
         15.0f,
         3.0f,
         "2 1 0",
         {"0.3 0.28 0.25 0.8", "0.25 0.24 0.22 0.6", "0.3 0.3 0.3 0.35", "0.4 0.4 0.4 0"}},
        {"big_fire_burst",
         "fx_burst_fire",
         1,
         48,
         1.1f,
         5.0f,
         20.0f,
         9.0f,
         "5 2 0",
         {"1 1 0.7 1", "1 0.75 0.3 0.95", "1 0.4 0.1 0.7", "0.4 0.12 0.05 0"}},
        {"big_smoke",
         "fx_burst_smoke",
         0,
         24,
         3.5f,
         10.0f,
         25.0f,
         4.0f,
         "5 2 0",
         {"0.2 0.19 0.17 0.85", "0.22 0.21 0.2 0.7", "0.3 0.3 0.3 0.4", "0.45 0.45 0.45 0"}},
        {"dirt_burst",
         "fx_burst_smoke",
         0,
         20,
         1.6f,
         3.75f,
         12.5f,
         8.0f,
         "1.5 0.5 0",
         {"0.45 0.35 0.22 0.9", "0.4 0.32 0.2 0.7", "0.38 0.32 0.25 0.4", "0.4 0.36 0.3 0"}},
        // A wreck's flames, low over it for fifteen seconds, and its column of black smoke for twenty.
        {"wreck_flames",
         "fx_burst_fire",
         1,
         60,
         1.2f,
         3.0f,
         1.5f,
         4.0f,
         "0.8 0.8 0",
         {"1 0.85 0.5 0.9", "1 0.55 0.15 0.8", "0.7 0.25 0.05 0.5", "0.2 0.08 0.03 0"},
         1,
         0.25f},
        {"wreck_smoke",
         "fx_burst_smoke",
         0,
         100,
         6.0f,
         4.0f,
         14.0f,
         7.0f,
         "0.7 0.7 0",
         {"0.1 0.09 0.08 0.9", "0.13 0.12 0.11 0.8", "0.2 0.2 0.2 0.5", "0.3 0.3 0.3 0"},
         1,
         0.2f},
        // A damaged engine's thin grey-black trail, for as long as it plays.
        {"engine_trail",
         "fx_burst_smoke",
         0,
         20,
         4.0f,
         2.0f,
         8.0f,
         5.0f,
         "0.4 0.4 0",
         {"0.15 0.14 0.13 0.7", "0.2 0.19 0.18 0.55", "0.3 0.3 0.3 0.3", "0.4 0.4 0.4 0"},
         1,
         0.25f,
         true},
    };
    const System systems[] = {
        {"exp_effect_1", {"fire_burst", "smoke_puff"}, "8"},
        {"exp_effect_big", {"big_fire_burst", "big_smoke"}, "14"},
        {"exp_effect_2", {"dirt_burst", "fire_burst"}, "6"},
        {"wreck_burn", {"fire_burst", "smoke_puff", "wreck_flames", "wreck_smoke"}, "8"},
        {"engine_smoke", {"engine_trail"}, nullptr},
    };
    std::vector<std::pair<std::string, std::string>> files = {
        {"Textures/Effects/fire.dds", WriteDds(SpriteSize, SpriteSize, CentredDisc(0xFFFFFF, 1.0f))},
        {"Textures/Effects/smoke.dds", WriteDds(SpriteSize, SpriteSize, CentredDisc(0xFFFFFF, 0.8f))},
        {"Textures/Effects/burst_fire.dds", WriteDds(BurstSpriteSize, BurstSpriteSize, RisingDisc(0xFFFFFF, 1.0f))},
        {"Textures/Effects/burst_smoke.dds", WriteDds(BurstSpriteSize, BurstSpriteSize, RisingDisc(0xFFFFFF, 0.8f))},
        {"Materials/fx_fire.mat", EffectObjectScript("fx_fire", 17, {{"Diffuse texture", 19, "Effects/fire.dds"}})},
        {"Materials/fx_smoke.mat", EffectObjectScript("fx_smoke", 17, {{"Diffuse texture", 19, "Effects/smoke.dds"}})},
        {"Materials/fx_burst_fire.mat",
         EffectObjectScript("fx_burst_fire", 17, {{"Diffuse texture", 19, "Effects/burst_fire.dds"}})},
        {"Materials/fx_burst_smoke.mat",
         EffectObjectScript("fx_burst_smoke", 17, {{"Diffuse texture", 19, "Effects/burst_smoke.dds"}})},
    };
    for (const EffectEmitter& emitter : emitters)
        files.emplace_back("Effects/" + std::string(emitter.Name) + ".zpe", EffectEmitterScript(emitter));
    for (const System& system : systems)
        files.emplace_back("Effects/" + std::string(system.Name) + ".zps", SystemScript(system));
    return files;
}
