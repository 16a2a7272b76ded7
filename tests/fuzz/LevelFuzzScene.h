// The scene that the level-file fuzz targets read into, and one input read over it; each input's objects are
// taken out again after it.
#pragma once

#include "Zelkor/level/ZLevelStream.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "tests/support/ContentLevelScene.h"

#include <cstdint>
#include <cstdio>
#include <vector>

// Runs `read` over the bytes as a stream, then takes the input's objects out of the scene.
template <class Read> void ReadLevelFuzzInput(const uint8_t* data, size_t size, Read read) {
    if (size == 0)
        return;
    PrepareContentLevelScene();
    std::vector<uint8_t> bytes(data, data + size);
    FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
    if (!stream)
        return;
    {
        ZLevelReader in(stream, u"fuzz input");
        read(in);
    }
    std::fclose(stream);
    ZSceneManager::GetInstance().RemoveMissionObjects();
}
