// Splits a triangle list with 32-bit vertex numbers into bands that 16-bit indices can draw: each band's indices
// count from its first vertex and stay below 65,535, so a mesh of any size draws in one indexed call per band.
#pragma once

#include <cstdint>
#include <vector>

struct ZDecalMeshBand {
    uint32_t BaseVertex = 0;
    uint32_t VertexCount = 0;
    uint32_t FirstIndex = 0;
    uint32_t TriangleCount = 0;
};

// Highest index a band may hold.
constexpr uint32_t ZDECAL_MAX_BAND_INDEX = 65534;

// The triangles of `indices` (three a triangle, in their order) as bands; `out` receives the rebased 16-bit
// indices in the same order. A trailing partial triangle is dropped.
std::vector<ZDecalMeshBand> ZSplitIntoBands(const std::vector<uint32_t>& indices, std::vector<uint16_t>& out);
