// Animated meshes: 200 soldiers of one .x file, each with its own animation controller, advanced by a frame and
// posed, with the matrix palettes of every bone combination built, as a frame of the game does on the CPU (the
// vertices are blended on the GPU).
#include "Zelkor/core/render/ZAnimatedMeshAllocator.h"
#include "Zelkor/core/render/ZAnimatedMeshPose.h"

#include "Platform/Direct3D9/Device/RecordingBackend.h"
#include "Platform/Direct3D9/Direct3D.h"
#include "tools/content/models/XFileModels.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The number of animation controllers cloned, one per soldier; all of them drive the one shared
// frame hierarchy.
constexpr int Figures = 200;

struct Soldiers {
    // Any failure returns early and leaves fewer than Figures controllers, which the benchmark
    // reports as a load failure instead of timing.
    Soldiers() {
        d3d = D3D9::CreateDirect3D([] { return std::make_unique<D3D9::RecordingBackend>(); });
        D3DPRESENT_PARAMETERS parameters{};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 64;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.BackBufferCount = 1;
        parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
        parameters.Windowed = TRUE;
        // The device sits on the recording backend, so no real GPU is needed.
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device);
        // The model is written to an in-memory binary .x image and loaded from it, with the shared
        // allocator building the frames and mesh containers.
        const std::string file = WriteXFile(SoldierXModel(), XEncoding::Binary);
        std::string fault, missing;
        ID3DXAnimationController* first = nullptr;
        if (!device ||
            FAILED(LoadMeshHierarchyFromXImage(file.data(), file.size(), D3DXMESH_MANAGED, device,
                                               &ZAnimatedMeshAllocator::Shared(), &root, &first, fault)) ||
            !ZLinkAnimBones(root, missing))
            return;
        for (int i = 0; i < Figures; ++i) {
            ID3DXAnimationController* clone = nullptr;
            // Each clone keeps the first controller's limits but has its own time, so the figures
            // advance independently.
            first->CloneAnimationController(first->GetMaxNumAnimationOutputs(), first->GetMaxNumAnimationSets(),
                                            first->GetMaxNumTracks(), first->GetMaxNumEvents(), &clone);
            // Each figure walks, starting at its own place in the stride.
            ID3DXAnimationSet* move = nullptr;
            clone->GetAnimationSetByName("Move", &move);
            clone->SetTrackAnimationSet(0, move);
            // Start offsets step by 0.013 seconds: figure 100 starts 1.3 seconds into the walk.
            clone->SetTrackPosition(0, i * 0.013);
            move->Release();
            controllers.push_back(clone);
        }
        // The first controller only served as the source of the clones.
        first->Release();
    }
    ~Soldiers() {
        for (ID3DXAnimationController* controller : controllers)
            controller->Release();
        // The hierarchy is freed through the same allocator that built it.
        D3DXFrameDestroy(root, &ZAnimatedMeshAllocator::Shared());
        if (device)
            device->Release();
        d3d->Release();
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DXFRAME* root = nullptr;
    std::vector<ID3DXAnimationController*> controllers;
};

// The palettes of every bone combination; answers how many there were.
int PaletteOfEveryCombination(D3DXFRAME* frame, D3DXMATRIX* palette) {
    int count = 0;
    // Siblings are walked in the loop and children by recursion, so every frame of the hierarchy
    // is counted. Each combination overwrites the same palette, so only the count and the last
    // palette remain.
    for (; frame; frame = frame->pFrameSibling) {
        for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
            const auto& container = static_cast<const ZAnimMeshContainer&>(*c);
            for (DWORD combination = 0; combination < container.NumBoneCombinations; ++combination, ++count)
                ZAnimPalette(container, combination, palette);
        }
        count += PaletteOfEveryCombination(frame->pFrameFirstChild, palette);
    }
    return count;
}

void BM_AdvanceAndPose200Soldiers(benchmark::State& state) {
    Soldiers soldiers;
    if (soldiers.controllers.size() != size_t(Figures)) {
        state.SkipWithError("the soldier did not load");
        return;
    }
    // One buffer reused by every combination of every figure.
    D3DXMATRIX palette[32];
    int palettes = 0;
    for (auto _ : state) {
        palettes = 0;
        // Every controller writes into the same frames, so each figure is combined and its
        // palettes built before the next controller overwrites them.
        for (ID3DXAnimationController* controller : soldiers.controllers) {
            // One frame at 60 frames a second.
            controller->AdvanceTime(1.0 / 60.0, nullptr);
            ZCombineAnimFrames(soldiers.root, nullptr);
            palettes += PaletteOfEveryCombination(soldiers.root, palette);
        }
        benchmark::DoNotOptimize(palette);
    }
    // The count from the last iteration: the palettes of all 200 figures.
    state.counters["palettes"] = palettes;
}

BENCHMARK(BM_AdvanceAndPose200Soldiers)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
