// Resolving data names written in another case and with backslashes, in a tree of mixed-case folders.
#include "Platform/Win/Files/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 500;

// Alternates the case of letters, so a name on disk never matches its query byte for byte.
std::string MixCase(const std::string& text, bool upperFirst) {
    std::string out = text;
    bool upper = upperFirst;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            if (upper)
                c = static_cast<char>(c - 'a' + 'A');
            upper = !upper;
        }
    }
    return out;
}

class MixedCaseTree {
public:
    MixedCaseTree() {
        std::string pattern = (fs::temp_directory_path() / "resolver-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = "textures" + std::to_string(f);
            fs::create_directories(root / "data" / MixCase(folder, true));
            for (int i = 0; i < kFilesPerFolder; ++i) {
                const std::string file = "tile_" + std::to_string(i) + ".dds";
                std::ofstream(root / "data" / MixCase(folder, true) / MixCase(file, i % 2 == 0));
                queries.push_back(root.string() + "\\DATA\\" + MixCase(folder, false) + "\\" + MixCase(file, i % 2));
            }
        }
    }
    ~MixedCaseTree() { fs::remove_all(root); }

    fs::path root;
    std::vector<std::string> queries;
};

void BM_ResolveTenThousandNames(benchmark::State& state) {
    MixedCaseTree tree;
    Win::InvalidatePathCache();
    std::string resolved;
    for (auto _ : state) {
        for (const std::string& query : tree.queries) {
            if (!Win::ResolvePath(query, resolved)) {
                state.SkipWithError("a name was not found");
                return;
            }
        }
        benchmark::DoNotOptimize(resolved);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.queries.size()));
}
BENCHMARK(BM_ResolveTenThousandNames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
