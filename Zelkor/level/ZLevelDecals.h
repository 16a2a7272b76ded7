// The terrain decals and roads of a level's static part: a count, then one record per decal in the decal
// manager's order, each led by its type, locked flag and specular exponent. A terrain decal keeps its textures,
// corners and texture placement and, when aligned, its mesh's vertex records; a road its texture, width, control
// points and horizontal flag.
#pragma once

#include <cstdint>
#include <string>

class ZLevelReader;
class ZLevelWriter;

// Replaces the decal manager's terrain decals and roads with those of the file; progress runs from 0 to 20 over
// the records. False, and no decal of the file kept, when the file is refused.
[[nodiscard]] bool ReadLevelDecals(ZLevelReader& in, int32_t version, float& progress);
// Writes the decal manager's terrain decals and roads.
void WriteLevelDecals(ZLevelWriter& out);
// The name a terrain decal's texture is stored under: a detail-level suffix "-LO", "-ME", "-HI" or "-UL" (any case)
// behind the last "-" and everything behind it become ".dds".
std::u16string StoredDecalTextureName(const std::u16string& name);
