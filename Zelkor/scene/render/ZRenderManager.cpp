#include "Zelkor/scene/render/ZRenderManager.h"

uint32_t ZRenderManager::CurrBuffers = 0;

void ZRenderManager::Clear() {
    CurrBuffers = 0;
}
