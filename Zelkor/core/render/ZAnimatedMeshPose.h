// The posing work of animated meshes on the CPU: bones linked to frames, the frames' combined matrices and the
// matrix palette of a bone combination.
#pragma once

#include "Zelkor/core/render/ZAnimatedMeshAllocator.h"

#include <string>

// Points every skinned mesh's bones at the combined matrices of the frames its skin names; false with the first
// missing bone's name when a frame is missing.
[[nodiscard]] bool ZLinkAnimBones(D3DXFRAME* root, std::string& missing);
// Keeps each frame's matrix, of the frame, its siblings and children, as the file's own (after loading).
void ZKeepAnimFilePose(D3DXFRAME* frame);
// Puts the file's own matrix back on each frame: the frames are shared by every mesh of the file, and a frame that
// no animation of the mesh drawn poses takes the file's pose, not the one another mesh left on it.
void ZRestoreAnimFilePose(D3DXFRAME* frame);
// combined = local x parent (row vectors) for the frame, its siblings and children; without a parent the
// combined matrix is the local one.
void ZCombineAnimFrames(D3DXFRAME* frame, const D3DXMATRIX* parent);
// Per palette slot of the combination: the bone's offset x the bone's combined matrix (at most 32 slots).
void ZAnimPalette(const ZAnimMeshContainer& container, DWORD combination, D3DXMATRIX* palette);
