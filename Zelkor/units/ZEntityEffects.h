// The particle effects that entities fire at a point (deaths, wreck removals, damage-state switches): each firing
// starts a copy of the named or held particle system through the effect manager.
#pragma once

#include "Zelkor/core/maths/ZVector3.h"

class ZObject;
class ZParticleSystem;

// The particle system of that name from the class farm, with a reference for the caller; null when there is no
// farm or no such system.
ZParticleSystem* FindEntityEffect(const char16_t* name);
// Starts a copy of the particle system at the point; nothing for null or an object of another class.
void FireEntityEffect(ZObject* effect, const ZVector3& at);
