/*
 * Keeps six fixed tables of damage textures in namespace-level storage: Load fetches each table's
 * entries by file name, Get and Count read them by damage kind, and Release drops every reference
 * and nulls the slots. The kind's enum value is the table index, so the order of Tables must match
 * ZDamageKind. Get returns null until Load has run.
 */
#include "Zelkor/units/ZDamageTextures.h"

#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Table {
    const char* Format;
    int32_t Count;
};

// In the order the tables are loaded and released.
constexpr std::array<Table, 6> Tables = {{{"Damage_buildings_blend_%.2d.dds", 3},
                                          {"Damage_vehicles_blend_%.2d.dds", 4},
                                          {"Damage_underbuilding_%.2d.dds", 3},
                                          {"Damage_underscenography_%.2d.dds", 3},
                                          {"Damage_undervehicles_%.2d.dds", 3},
                                          {"Damage_blast_%.2d.dds", 6}}};
constexpr int32_t MaxEntries = 6;

std::array<std::array<ZTexture*, MaxEntries>, Tables.size()> Entries = {};

size_t TableOf(ZDamageKind kind) {
    return static_cast<size_t>(kind);
}

} // namespace

void ZDamageTextures::Load() {
    for (size_t t = 0; t < Tables.size(); ++t) {
        for (int32_t i = 0; i < Tables[t].Count; ++i) {
            char name[48];
            // %.2d pads the one-based number to two digits: table 1 with i = 2 gives
            // Damage_vehicles_blend_03.dds.
            std::snprintf(name, sizeof name, Tables[t].Format, i + 1);
            const std::u16string wide(name, name + std::char_traits<char>::length(name));
            ZTexture*& entry = Entries[t][static_cast<size_t>(i)];
            // Releasing the held texture first lets Load run again without keeping a second
            // reference.
            if (entry)
                entry->Release();
            entry = dynamic_cast<ZTexture*>(ZClassFarm::GetInstance().GetObjectW(ZCLSID_TEXTURE, wide.c_str()));
        }
    }
}

void ZDamageTextures::Release() {
    for (auto& table : Entries) {
        for (ZTexture*& entry : table) {
            if (entry)
                entry->Release();
            entry = nullptr;
        }
    }
}

int32_t ZDamageTextures::Count(ZDamageKind kind) {
    const size_t t = TableOf(kind);
    // A negative kind wraps to a huge size_t here, so any kind outside the six tables counts 0
    // entries and Get returns null without indexing Entries.
    return t < Tables.size() ? Tables[t].Count : 0;
}

ZTexture* ZDamageTextures::Get(ZDamageKind kind, int32_t index) {
    if (index < 0 || index >= Count(kind))
        return nullptr;
    return Entries[TableOf(kind)][static_cast<size_t>(index)];
}
