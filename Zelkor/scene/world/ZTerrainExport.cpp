// The terrain as a Wavefront OBJ file: one vertex per sample, two triangles per inner cell.
#include "Zelkor/scene/world/ZTerrain.h"

#include "Platform/Win/Files/PathResolver.h"

#include <cstdio>
#include <memory>
#include <string>

bool ZTerrain::Export(const char16_t* path) const {
    std::string resolved;
    if (!path || !Win::ResolvePathForCreate(std::u16string_view(path), resolved))
        return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(resolved.c_str(), "w"), &std::fclose);
    if (!file)
        return false;
    std::fprintf(file.get(), "o Terrain exported from Zelkor\n\n");
    for (uint32_t x = 0; x < Width; ++x)
        for (uint32_t z = 0; z < Depth; ++z)
            std::fprintf(file.get(), "v %f %f %f \n", double(x), double(GetVertexHeight(x, z)), double(z));
    // Vertex number s * j + i (counting from 1) is sample (j, i - 1): the faces cover the cells of columns 1 to
    // width - 2 and rows 0 to depth - 3. The stride is the depth, so that terrains that are not square hold too.
    const int64_t s = Depth;
    for (int64_t i = 1; i + 2 <= int64_t(Depth); ++i)
        for (int64_t j = 1; j + 2 <= int64_t(Width); ++j) {
            std::fprintf(file.get(), "f %lld %lld %lld \n", static_cast<long long>(s * j + i),
                         static_cast<long long>(s * j + i + 1), static_cast<long long>(s * (j + 1) + i));
            std::fprintf(file.get(), "f %lld %lld %lld \n", static_cast<long long>(s * j + i + 1),
                         static_cast<long long>(s * (j + 1) + i + 1), static_cast<long long>(s * (j + 1) + i));
        }
    return std::ferror(file.get()) == 0;
}
