// The particle effects that the engine fires by name, as small generated data: the unit's death "exp_effect_1",
// the wreck's removal and the aircraft's crash "exp_effect_big" and the land mine's "exp_effect_2", and those the
// roster's vehicles name: "wreck_burn", the fire and the column of black smoke of a vehicle's or bunker's end, and
// "engine_smoke", the smoke a badly damaged vehicle trails while it plays (particle systems "Effects/<name>.zps"), their emitters "Effects/<name>.zpe", the emitters' materials "Materials/fx_*.mat"
// and the soft round sprites they draw: "Textures/Effects/fire.dds" and "smoke.dds", a puff in the sprite's middle,
// for what goes off in the air (a gun's flash and smoke), and "burst_fire.dds" and "burst_smoke.dds", a puff in the
// sprite's upper half, for the bursts that rise off the ground.
#pragma once

#include <string>
#include <utility>
#include <vector>

// One property line of an effect's object script: a value text, or a collection's items as "{\"a\",\"b\"}".
struct EffectProperty {
    const char* Name;
    int Type;
    std::string Value;
};
// The object script of an object of that class and properties, as the effects' files hold them.
std::string EffectObjectScript(const std::string& name, int classId, const std::vector<EffectProperty>& properties);
// One burst of sprites: how many, how long they live, how they grow and rise, their colours over their life. The
// spread holds the half-extents of the box the sprites are born in, in the emitter's frame: across, then along the
// ground, then up, the direction they are thrown in (the emitter is turned to throw them upward); a burst on the
// ground is born with no height, so that none starts below the ground. A burst's sprite is two and a half times as
// large as its puff.
struct EffectEmitter {
    const char* Name;
    const char* Material;
    int Blend;
    int Particles;
    float Life, StartSize, EndSize, Force;
    const char* Spread;
    const char* Colours[4];
    // A steady stream rather than one burst: this many sprites born every `Every` seconds, up to `Particles` in all,
    // or, looping, as long as the effect plays with at most `Particles` alive. 0: all at once.
    int Rate = 0;
    float Every = 0.0f;
    bool Loop = false;
};
// The emitter's object script, "Effects/<name>.zpe".
std::string EffectEmitterScript(const EffectEmitter& e);
// Data-relative file name and bytes.
std::vector<std::pair<std::string, std::string>> GameEffectFiles();
