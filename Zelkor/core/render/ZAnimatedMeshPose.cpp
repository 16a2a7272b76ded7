#include "Zelkor/core/render/ZAnimatedMeshPose.h"

#include <algorithm>
#include <climits>

namespace {

constexpr DWORD MaxPalette = 32;

template <class Visit> void ForEachPoseContainer(D3DXFRAME* frame, Visit& visit) {
    for (; frame; frame = frame->pFrameSibling) {
        for (D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
            visit(static_cast<ZAnimMeshContainer&>(*c));
        ForEachPoseContainer(frame->pFrameFirstChild, visit);
    }
}

} // namespace

bool ZLinkAnimBones(D3DXFRAME* root, std::string& missing) {
    missing.clear();
    auto link = [root, &missing](ZAnimMeshContainer& container) {
        if (!container.pSkinInfo || !missing.empty())
            return;
        container.BoneMatrixPtrs.clear();
        for (DWORD bone = 0; bone < container.pSkinInfo->GetNumBones(); ++bone) {
            auto* frame = static_cast<ZAnimFrame*>(D3DXFrameFind(root, container.pSkinInfo->GetBoneName(bone)));
            if (!frame) {
                missing = container.pSkinInfo->GetBoneName(bone);
                return;
            }
            container.BoneMatrixPtrs.push_back(&frame->CombinedTransformationMatrix);
        }
    };
    ForEachPoseContainer(root, link);
    return missing.empty();
}

void ZKeepAnimFilePose(D3DXFRAME* frame) {
    for (; frame; frame = frame->pFrameSibling) {
        auto* own = static_cast<ZAnimFrame*>(frame);
        own->FileTransformationMatrix = own->TransformationMatrix;
        ZKeepAnimFilePose(frame->pFrameFirstChild);
    }
}

void ZRestoreAnimFilePose(D3DXFRAME* frame) {
    for (; frame; frame = frame->pFrameSibling) {
        auto* own = static_cast<ZAnimFrame*>(frame);
        own->TransformationMatrix = own->FileTransformationMatrix;
        ZRestoreAnimFilePose(frame->pFrameFirstChild);
    }
}

void ZCombineAnimFrames(D3DXFRAME* frame, const D3DXMATRIX* parent) {
    for (; frame; frame = frame->pFrameSibling) {
        auto* own = static_cast<ZAnimFrame*>(frame);
        if (parent)
            D3DXMatrixMultiply(&own->CombinedTransformationMatrix, &own->TransformationMatrix, parent);
        else
            own->CombinedTransformationMatrix = own->TransformationMatrix;
        ZCombineAnimFrames(frame->pFrameFirstChild, &own->CombinedTransformationMatrix);
    }
}

void ZAnimPalette(const ZAnimMeshContainer& container, DWORD combination, D3DXMATRIX* palette) {
    const D3DXBONECOMBINATION& entry = container.BoneCombinations()[combination];
    for (DWORD slot = 0; slot < std::min(container.PaletteSize, MaxPalette); ++slot) {
        const DWORD bone = entry.BoneId[slot];
        if (bone != UINT_MAX && bone < container.BoneMatrixPtrs.size())
            D3DXMatrixMultiply(&palette[slot], &container.BoneOffsets[bone], container.BoneMatrixPtrs[bone]);
    }
}
