// The animated mesh of .x files: a frame hierarchy with skinned and rigid meshes drawn with the "MultiAnimation"
// effect, animation sets blended on two tracks (cross-fades of 0.25 s), and named sub-meshes that can be hidden,
// shown again or removed. Meshes of the same file share its frames through a cache; each has its own animation
// controller.
#pragma once

#include "Zelkor/core/render/ZMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ID3DXAnimationController;
class ZBoundAABB;
class ZFile;
struct ZAnimatedMeshCacheEntry;
struct ZAnimFrame;
struct ZAnimMeshContainer;

class ZAnimatedMesh : public ZMesh {
public:
    ZAnimatedMesh() = default;
    // Releases the controller and the shader and gives the cache entry its reference back.
    ~ZAnimatedMesh() override;
    ZAnimatedMesh(const ZAnimatedMesh&) = delete;
    ZAnimatedMesh& operator=(const ZAnimatedMesh&) = delete;

    // Builds the mesh from the file (loaded once per file name, then shared) for the shader. 0, or the loader's
    // or 0x80004005 failure with the reason in the engine's error log.
    int32_t Build(ZFile* file, ZShader* shader);

    // Keeps the step for the next render, unless paused.
    int32_t Update(float dt, ZMatrix4* parent) override;
    // Advances the animation by the kept step once (in the game), poses the frames and draws every mesh that is
    // not hidden.
    int32_t Render(ZRenderDevice* device, ZMatrix4* parent) override;
    int32_t RenderForMinimap(ZRenderDevice*, ZMatrix4*) override { return 0; }
    bool IsAnimMesh() const override { return true; }
    // The file name of the first texture of the first mesh met in the frame tree; empty when there is none.
    const char16_t* GetTextureName() override;

    // The index of the animation set of that name; -1 when there is none.
    int32_t GetAnimIndex(const char16_t* name) override;
    // Cross-fades to the set over 0.25 s; -1 (or any index without a set) does nothing. The fade time given is
    // not used.
    int32_t TransAnimate(int32_t index, float fadeTime) override;
    // Depth first from `start` (or the root): the frame, its siblings, then its children.
    D3DXFRAME* FindFrame(const char* name, D3DXFRAME* start) override;
    // Enables the current track: forward from its start at speed 1, or backward from its set's end at speed -1.
    void StartAnimation(bool reverse) override;
    void StopAnimation() override;
    int32_t GetNumAnims() override { return int32_t(SetNames.size()); }
    // Destroys every mesh of that name below `start` (or the root) and takes it off its frame.
    void RemoveMesh(const char* name, D3DXFRAME* start) override;
    void ShowMesh(const char* name) override;
    // Every mesh of that name below `start` (or the root) is not drawn until shown again.
    void HideMesh(const char* name, D3DXFRAME* start) override;

    void SetPaused(bool paused) { Paused = paused; }
    bool IsPaused() const { return Paused; }
    float GetLocalTime() const { return LocalTime; }
    int32_t GetCurrentTrack() const { return CurrentTrack; }
    ID3DXAnimationController* GetController() const { return Controller; }
    D3DXFRAME* GetRootFrame() const { return Root; }
    const std::u16string& GetAnimName(int32_t index) const { return SetNames.at(size_t(index)); }

private:
    int32_t LoadIntoCache(ZFile* file, ZAnimatedMeshCacheEntry& entry);
    void StartFirstSet();
    bool IsHidden(const char* name) const;
    // The world matrix of a draw: the mesh's own after the parent's.
    ZMatrix4 World(const ZMatrix4* parent);
    void SetFrameValues(bool shadowPass);
    void DrawContainer(ZRenderDevice* device, const ZAnimFrame& frame, ZAnimMeshContainer& container,
                       const ZMatrix4& world, bool shadowPass);
    // One subset with a material's textures, the technique given or its specular form.
    void DrawMaterial(ZRenderDevice* device, ZAnimMeshContainer& container, uint32_t material, uint32_t subset,
                      uint32_t technique);
    void DrawFrame(ZRenderDevice* device, D3DXFRAME* frame, const ZMatrix4& world, bool shadowPass);

    ZShader* Shader = nullptr;
    void* Effect = nullptr;
    D3DXFRAME* Root = nullptr;
    ID3DXAnimationController* Controller = nullptr;
    int32_t CurrentTrack = 0;
    float LocalTime = 0;
    float Step = 0;
    bool Paused = false;
    std::vector<int32_t> SetIndices;
    std::vector<std::u16string> SetNames;
    ZAnimatedMeshCacheEntry* Entry = nullptr;
    std::vector<std::string> Hidden;
    std::u16string TextureName;
    std::unique_ptr<ZBoundAABB> Volume;
};
