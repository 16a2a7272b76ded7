#include "Zelkor/scene/decals/ZDecalMeshBands.h"

#include <algorithm>

std::vector<ZDecalMeshBand> ZSplitIntoBands(const std::vector<uint32_t>& indices, std::vector<uint16_t>& out) {
    std::vector<ZDecalMeshBand> bands;
    out.clear();
    const size_t triangles = indices.size() / 3;
    out.reserve(triangles * 3);
    uint32_t highest = 0;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t* corner = &indices[t * 3];
        const uint32_t low = std::min({corner[0], corner[1], corner[2]});
        const uint32_t high = std::max({corner[0], corner[1], corner[2]});
        // A triangle wider than a band on its own cannot be drawn with 16-bit indices.
        if (high - low > ZDECAL_MAX_BAND_INDEX)
            continue;
        if (bands.empty() || low < bands.back().BaseVertex || high - bands.back().BaseVertex > ZDECAL_MAX_BAND_INDEX) {
            bands.push_back({low, 0, static_cast<uint32_t>(out.size()), 0});
            highest = low;
        }
        ZDecalMeshBand& band = bands.back();
        for (int k = 0; k < 3; ++k)
            out.push_back(static_cast<uint16_t>(corner[k] - band.BaseVertex));
        highest = std::max(highest, high);
        band.VertexCount = highest - band.BaseVertex + 1;
        ++band.TriangleCount;
    }
    return bands;
}
