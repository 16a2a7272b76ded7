/*
 * Caps the kept step, replaces any measured step above 0.5 with it, then blends the two.
 */
#include "Game/FrameStep.h"

float FrameStep::Smooth(float measured) {
    if (KeptStep > 0.5f)
        KeptStep = 0.5f;
    if (measured > 0.5f)
        measured = KeptStep;
    KeptStep = (3.0f * KeptStep + measured) * 0.25f;
    return KeptStep;
}
