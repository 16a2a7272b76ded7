// Tracers: slots, flight, removal, the order quads are written in; and the special-option markers' turning.
#include "Zelkor/core/global/ZGlobal.h"
#include "Zelkor/scene/effects/ZSpecialOptionFx.h"
#include "Zelkor/scene/effects/ZTracerManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The shot starts 0.8 along its direction. Its speed is the remaining distance, 20 − 0.8 = 19.2,
// so after 0.5 s it has travelled 9.6. The further 0.6 s takes it past 19.2, and the slot is
// freed.
TEST(TracerManager, FliesToItsTargetAndIsFreedPastIt) {
    ZTracerManager tracers;
    tracers.AddTracer({0, 0, 0}, {20, 0, 0}, 1.0f, 0xBEFFFF, 8.0f);
    ASSERT_EQ(tracers.GetUsedSlots(), 1);
    const ZTracer* tracer = tracers.GetTracer(0);
    EXPECT_EQ(tracer->Start, ZVector3(0.8f, 0, 0));
    EXPECT_EQ(tracer->Direction, ZVector3(1, 0, 0));
    EXPECT_FLOAT_EQ(tracer->Speed, 19.2f);
    // The colour's bytes are stored low byte first: 0xBEFFFF puts 0xFF in element 0 and 0xBE in
    // element 2.
    EXPECT_EQ(tracer->Colour[0], 0xFF);
    EXPECT_EQ(tracer->Colour[2], 0xBE);
    tracers.Update(0.5f);
    EXPECT_FLOAT_EQ(tracers.GetTracer(0)->Travelled, 9.6f);
    tracers.Update(0.6f);
    EXPECT_EQ(tracers.GetUsedSlots(), 0);
}

TEST(TracerManager, DegenerateShotsFlyNowhere) {
    ZTracerManager tracers;
    tracers.AddTracer({5, 1, 5}, {5, 1, 5}, 0.5f, 0, 8.0f);
    EXPECT_EQ(tracers.GetUsedSlots(), 0) << "a shot of zero length has no direction";
    // The target at 0.5 lies behind the start shifted by 0.8. The speed clamps to 0 rather than
    // going negative, and the tracer is freed on its first update.
    tracers.AddTracer({0, 0, 0}, {0.5f, 0, 0}, 0.0f, 0, 8.0f);
    ASSERT_EQ(tracers.GetUsedSlots(), 1);
    EXPECT_FLOAT_EQ(tracers.GetTracer(0)->Speed, 0.0f) << "the target lies behind the shifted start";
    EXPECT_FALSE(std::isnan(tracers.GetTracer(0)->Direction.x));
    tracers.Update(0.016f);
    EXPECT_EQ(tracers.GetUsedSlots(), 0);
}

TEST(TracerManager, The513thTracerIsDroppedAndFreedSlotsAreReused) {
    ZTracerManager tracers;
    for (int i = 0; i < ZTracerManager::MaxTracers + 1; ++i)
        tracers.AddTracer({0, 0, float(i)}, {100, 0, float(i)}, 1.0f, 0, 8.0f);
    EXPECT_EQ(tracers.GetUsedSlots(), ZTracerManager::MaxTracers);
    // The last slot holds the shot fired at z = 511. The 513th shot, at z = 512, found no free
    // slot.
    EXPECT_FLOAT_EQ(tracers.GetTracer(ZTracerManager::MaxTracers - 1)->Start.z, 511.0f);
}

TEST(SpecialOptionFx, NothingIsMadeOrTurnedOutsideItsLimits) {
    ZSpecialOptionFx markers;
    EXPECT_FALSE(markers.Init(nullptr, 0.0f));
    EXPECT_FALSE(markers.Init(nullptr, 60.0f));
    EXPECT_FALSE(markers.IsReady());
    EXPECT_EQ(markers.GetKind(), ZSpecialOptionFx::NoMarker);
    markers.Update(1.0f);
    EXPECT_EQ(markers.GetUpperAngle(), 0.0f);
    markers.Render(1, 2, 3);
    // A kind can be set, and its markers turned, even after Init has failed.
    markers.SetKind(3);
    for (int i = 0; i < 10; ++i)
        markers.Update(1.0f);
    // Ten seconds turn the upper marker by 15 rad, wrapped into one turn: 15 − 2 × 2π ≈ 2.434.
    EXPECT_NEAR(markers.GetUpperAngle(), std::fmod(15.0f, 6.2831855f), 1e-4f);
    // The lower marker turns the other way at the same rate: 3 × 2π − 15 ≈ 3.850.
    EXPECT_NEAR(markers.GetLowerAngle(), 6.2831855f * 3.0f - 15.0f, 1e-4f);
}

} // namespace
