// Fuzz target: a terrain decal's mesh records as a level file holds them. The first three bytes pick the decal's
// size (columns and rows past the first, below 40) and whether it has an alpha texture; the rest are the records.
#include "Zelkor/core/objects/ZClassFarm.h"
#include "Zelkor/core/render/ZTexture.h"
#include "Zelkor/scene/decals/ZTerrainDecal.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const auto columns = static_cast<float>(data[0] % 40), rows = static_cast<float>(data[1] % 40);
    ZTexture* alpha = (data[2] & 1) ? new ZTexture("alpha.dds") : nullptr;
    {
        ZTerrainDecal decal(ZVector3(10, 0, 10), ZVector3(10 + columns, 0, 10 + rows), nullptr, alpha, false,
                            ZTDO_ALIGNED);
        const size_t length = decal.GetCacheLength();
        const bool read = decal.UpdateAlignedMeshFromRecords(data + 3, size - 3);
        if (read != (size - 3 >= length))
            __builtin_trap();
        if (read)
            for (const ZVERTEXDECAL& vertex : decal.GetMeshVertices())
                if (!std::isfinite(vertex.nx) || !std::isfinite(vertex.ny) || !std::isfinite(vertex.nz))
                    __builtin_trap();
        std::vector<uint8_t> written;
        decal.WriteCacheRecords(written);
        if (written.size() != length)
            __builtin_trap();
    }
    if (alpha)
        alpha->Release();
    ZClassFarm::DeleteInstance();
    return 0;
}
