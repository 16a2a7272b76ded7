// .x files: reading a 2 MB file of skinned meshes in the text and the binary encoding, and a compressed file
// that expands to 2 MB of text.
#include "Platform/D3DX9/Animation/XFileModel.h"
#include "tools/content/models/XFileModels.h"

#include <benchmark/benchmark.h>

namespace {

// The soldier with its body mesh repeated until the file in the sizing encoding reaches 2 MB.
std::string LargeFile(XEncoding encoding, XEncoding sizing) {
    XSourceFile source = SoldierXModel();
    std::vector<XSourceMesh>& meshes = source.Frames[0].Children[0].Meshes;
    const XSourceMesh body = meshes[0];
    const size_t one = WriteXFile(source, sizing).size();
    meshes.push_back(body);
    const size_t perMesh = WriteXFile(source, sizing).size() - one;
    while (one + perMesh * (meshes.size() - 1) < (2u << 20))
        meshes.push_back(body);
    return WriteXFile(source, encoding);
}

void ReadLargeFile(benchmark::State& state, XEncoding encoding, XEncoding sizing) {
    const std::string bytes = LargeFile(encoding, sizing);
    for (auto _ : state) {
        XFileModel model;
        std::string fault;
        if (!ReadXFile(bytes.data(), bytes.size(), model, fault))
            state.SkipWithError(fault.c_str());
        benchmark::DoNotOptimize(model);
    }
    state.counters["bytes"] = double(bytes.size());
}

void BM_ReadXFileText(benchmark::State& state) {
    ReadLargeFile(state, XEncoding::Text, XEncoding::Text);
}
void BM_ReadXFileBinary(benchmark::State& state) {
    ReadLargeFile(state, XEncoding::Binary, XEncoding::Binary);
}
void BM_ReadXFileCompressedText(benchmark::State& state) {
    ReadLargeFile(state, XEncoding::CompressedText, XEncoding::Text);
}

BENCHMARK(BM_ReadXFileText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXFileBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadXFileCompressedText)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
