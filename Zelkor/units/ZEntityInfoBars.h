// The units' information overlay drawn by `ZEntity::RenderInfo`: the size of its health bar.
#pragma once

#include <cstdint>

// Half the width in pixels of the health bar of an entity with these hit points and armour: 0.002 x (hit points x
// 0.5 + armour x 5), rounded half up.
[[nodiscard]] float InfoBarHalfWidth(uint32_t hitPoints, uint32_t armour);
