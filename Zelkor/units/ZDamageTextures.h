// The damage textures that the engine preloads with every level, in tables from which entities pick at random:
// "Damage_buildings_blend_01.dds" to "_03", "Damage_vehicles_blend_01.dds" to "_04", "Damage_underbuilding",
// "Damage_underscenography" and "Damage_undervehicles" 01 to 03, "Damage_blast_01.dds" to "_06". A texture that
// cannot be loaded leaves a null entry.
#pragma once

#include <cstdint>

class ZTexture;

enum class ZDamageKind : int32_t {
    BuildingsBlend,
    VehiclesBlend,
    UnderBuilding,
    UnderScenography,
    UnderVehicles,
    Blast
};

class ZDamageTextures {
public:
    // Fetches every table's textures through the class farm, table by table, holding a reference on each.
    static void Load();
    // Releases every held texture in the same order; every entry becomes null.
    static void Release();
    // The number of entries of a table.
    static int32_t Count(ZDamageKind kind);
    // Entry `index` of a table (no reference added); null when it is missing or out of range.
    static ZTexture* Get(ZDamageKind kind, int32_t index);
};
