/*
 * Builds the script text of the weapons' particle emitters, firing and hit effects and blast
 * kinds, and maps each roster weapon to the names of its firing and hit effects. WeaponEffectFiles
 * holds three tables and turns each entry into a data-relative path and a script. Emitters go
 * through EffectEmitterScript, effects through EffectScript and blasts through BlastScript, and
 * the last two end in EffectObjectScript. Effects name their emitters, sounds and blasts only as
 * strings, and nothing here checks those names against the tables. WeaponLookOf is a separate
 * lookup that shares no state with the file builder.
 */
#include "tools/content/art/WeaponEffects.h"

#include "tools/content/art/GameEffects.h"

#include <map>

namespace {

// Kind codes written beside each property; each list code is 0x100 ORed with a smaller code, as
// FxBlastList pairs with FxBlastKind (33).
constexpr int FxParticleSystem = 20, FxEmitterList = 0x100 | 21, FxSoundList = 0x100 | 24, FxBlastList = 0x100 | 33,
              FxBlastKind = 33, FxBool = 4, FxFloat = 3, FxColour = 12, FxTexture = 19, FxUnsigned = 2;

// Wraps each item in double quotes, separates items with commas and braces the whole, so
// {"muzzle_flash", "gun_smoke"} becomes {"muzzle_flash","gun_smoke"} and an empty list becomes {}.
std::string QuotedList(const std::vector<std::string>& items) {
    std::string text = "{";
    for (size_t i = 0; i < items.size(); ++i)
        text += std::string(i ? "," : "") + "\"" + items[i] + "\"";
    return text + "}";
}

// Name is both the effect's object name and its file stem; LightRange is kept as text because it
// is written into the script unchanged.
struct WeaponEffect {
    const char* Name;
    std::vector<std::string> Emitters, Sounds, Blasts;
    bool Explosion;
    const char* LightRange;
};

// The emitter list is always written, even when empty, while Sound and Blasts appear only when
// non-empty; explosions get a light lasting 1 and others 0.1, all in the same warm colour, so
// fire_sniper yields Emiters, Sound, IsExplosion F, LightColor, LightRange 2 and LightTime 0.1.
std::string EffectScript(const WeaponEffect& e) {
    std::vector<EffectProperty> properties = {{"Emiters", FxEmitterList, QuotedList(e.Emitters)}};
    if (!e.Sounds.empty())
        properties.push_back({"Sound", FxSoundList, QuotedList(e.Sounds)});
    if (!e.Blasts.empty())
        properties.push_back({"Blasts", FxBlastList, QuotedList(e.Blasts)});
    properties.push_back({"IsExplosion", FxBool, e.Explosion ? "T" : "F"});
    properties.push_back({"LightColor", FxColour, "255 200 120"});
    properties.push_back({"LightRange", FxFloat, e.LightRange});
    properties.push_back({"LightTime", FxFloat, e.Explosion ? "1" : "0.1"});
    return EffectObjectScript(e.Name, FxParticleSystem, properties);
}

// A blast kind: the scorch texture, the mark's final and starting radius, how fast it grows and how long it stays.
struct Blast {
    const char* Name;
    const char* Texture;
    const char* Radius;
    const char* StartRadius;
    const char* Speed;
    const char* Time;
};

// Every blast kind gets Blend 1; the other values pass through as text in this fixed order.
std::string BlastScript(const Blast& b) {
    return EffectObjectScript(b.Name, FxBlastKind,
                              {{"Texture", FxTexture, b.Texture},
                               {"Radijus", FxFloat, b.Radius},
                               {"StartRadijus", FxFloat, b.StartRadius},
                               {"Speed", FxFloat, b.Speed},
                               {"Time", FxFloat, b.Time},
                               {"Blend", FxUnsigned, "1"}});
}

} // namespace

// The table is built once, on the first call; matching is exact and case-sensitive, an unknown
// weapon gets two empty names, and an empty Fire entry (as for BombsHandGrenade) means the weapon
// plays nothing when firing.
WeaponLook WeaponLookOf(const std::string& weapon) {
    static const std::map<std::string, WeaponLook> looks = {
        {"AssaultRifle", {"fire_rifle", "hit_bullet"}},
        {"Carbine", {"fire_rifle", "hit_bullet"}},
        {"SniperRifle", {"fire_sniper", "hit_bullet"}},
        {"Pistol", {"fire_pistol", "hit_bullet"}},
        {"BombsHandGrenade", {"", "hit_grenade"}},
        {"AntiTankRocket", {"fire_rocket", "hit_rocket"}},
        {"JeepMachineGun", {"fire_machinegun", "hit_bullet"}},
        {"HeavyMachineGun", {"fire_machinegun", "hit_bullet"}},
        {"RotaryGun", {"fire_machinegun", "hit_bullet"}},
        {"TankCannon", {"fire_cannon", "hit_shell"}},
        {"SentryCannon", {"fire_cannon", "hit_shell"}},
        {"SentryMortar", {"fire_cannon", "hit_shell"}},
        {"SentryRockets", {"fire_rocket", "hit_rocket"}},
        {"FlakCannon", {"fire_flak", "hit_shell"}},
        {"RocketSalvo", {"fire_rocket", "hit_rocket"}},
        {"HelicopterRockets", {"fire_rocket", "hit_rocket"}},
        {"UcavRockets", {"fire_rocket", "hit_rocket"}},
        {"ArtilleryBattery", {"", "hit_shell"}},
        {"CruiseMissile", {"", "hit_rocket"}},
        {"GuidedBomb", {"", "hit_rocket"}},
        {"StrikeBombs", {"", "hit_rocket"}},
    };
    const auto found = looks.find(weapon);
    return found == looks.end() ? WeaponLook{} : found->second;
}

std::vector<std::pair<std::string, std::string>> WeaponEffectFiles() {
    const EffectEmitter emitters[] = {
        // Big and long enough to be seen from the game's usual height: a flash of about a metre for a sixth of a
        // second.
        {"muzzle_flash",
         "fx_fire",
         1,
         6,
         0.16f,
         0.5f,
         1.0f,
         1.0f,
         "0.1 0.1 0.1",
         {"1 1 0.8 1", "1 0.85 0.4 0.9", "1 0.6 0.2 0.5", "0.5 0.3 0.1 0"}},
        {"gun_smoke",
         "fx_smoke",
         0,
         8,
         1.4f,
         0.5f,
         2.5f,
         1.5f,
         "0.3 0.3 0.3",
         {"0.6 0.6 0.6 0.5", "0.55 0.55 0.55 0.4", "0.5 0.5 0.5 0.2", "0.5 0.5 0.5 0"}},
        {"dust_puff",
         "fx_burst_smoke",
         0,
         8,
         0.8f,
         0.75f,
         3.0f,
         3.0f,
         "0.2 0.1 0",
         {"0.5 0.42 0.3 0.8", "0.48 0.4 0.3 0.5", "0.45 0.4 0.32 0.25", "0.45 0.4 0.35 0"}},
    };
    // Only the hit_ effects that explode carry sounds of explosions, blast kinds and IsExplosion
    // true; hit_bullet has light range 0 and no sound.
    const WeaponEffect effects[] = {
        {"fire_rifle", {"muzzle_flash"}, {"shot_rifle"}, {}, false, "2"},
        {"fire_sniper", {"muzzle_flash", "gun_smoke"}, {"shot_sniper"}, {}, false, "2"},
        {"fire_pistol", {"muzzle_flash"}, {"shot_pistol"}, {}, false, "1.5"},
        {"fire_machinegun", {"muzzle_flash"}, {"shot_machinegun"}, {}, false, "2.5"},
        {"fire_cannon", {"muzzle_flash", "gun_smoke"}, {"shot_cannon"}, {}, false, "6"},
        {"fire_flak", {"muzzle_flash", "gun_smoke"}, {"shot_flak"}, {}, false, "4"},
        {"fire_rocket", {"gun_smoke"}, {"rocket_launch"}, {}, false, "3"},
        {"hit_bullet", {"dust_puff"}, {}, {}, false, "0"},
        {"hit_grenade", {"dirt_burst", "fire_burst"}, {"explosion_small"}, {"blast_small"}, true, "6"},
        {"hit_shell", {"dirt_burst", "fire_burst", "smoke_puff"}, {"explosion_small"}, {"blast_medium"}, true, "8"},
        {"hit_rocket", {"big_fire_burst", "big_smoke"}, {"explosion_big"}, {"blast_large"}, true, "12"},
    };
    // Names here must match the Blasts lists above, for example hit_shell refers to blast_medium.
    const Blast blasts[] = {
        {"blast_small", "Damage_blast_01.dds", "1.5", "0.3", "6", "40"},
        {"blast_medium", "Damage_blast_03.dds", "2.5", "0.5", "8", "50"},
        {"blast_large", "Damage_blast_05.dds", "4", "1", "10", "60"},
    };
    // Files come out in table order, emitters (.zpe), then effects (.zps), then blasts (.zpb), 3 +
    // 11 + 3 = 17 entries in all.
    std::vector<std::pair<std::string, std::string>> files;
    for (const EffectEmitter& emitter : emitters)
        files.emplace_back("Effects/" + std::string(emitter.Name) + ".zpe", EffectEmitterScript(emitter));
    for (const WeaponEffect& effect : effects)
        files.emplace_back("Effects/" + std::string(effect.Name) + ".zps", EffectScript(effect));
    for (const Blast& blast : blasts)
        files.emplace_back("Effects/" + std::string(blast.Name) + ".zpb", BlastScript(blast));
    return files;
}
