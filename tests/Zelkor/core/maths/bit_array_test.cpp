#include "Zelkor/core/maths/ZBitArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> SetBits(const ZBitArray& a) {
    std::vector<int> bits;
    for (int i = 0; i < a.GetBitCount(); ++i)
        if (a.IsEnabled(i))
            bits.push_back(i);
    return bits;
}

TEST(ZBitArray, WordCountAlwaysHasSpare) {
    EXPECT_EQ(ZBitArray(0).GetWordCount(), 1);
    EXPECT_EQ(ZBitArray(31).GetWordCount(), 1);
    EXPECT_EQ(ZBitArray(32).GetWordCount(), 2);
}

TEST(ZBitArray, OutOfRangeIndicesAreIgnored) {
    ZBitArray a(8);
    for (int i : {-1, 8, 1000}) {
        a.Set(i, 1);
        a.Enable(i);
        EXPECT_EQ(a.IsEnabled(i), 0u) << i;
    }
    EXPECT_TRUE(a.IsEmpty());
}

TEST(ZBitArray, ResizeKeepsBitsAndClearsNewOnes) {
    ZBitArray a(10);
    a.EnableAll();
    EXPECT_EQ(a.Resize(5), 0);
    EXPECT_EQ(a.GetBitCount(), 10);
    EXPECT_EQ(a.Resize(40), 0);
    EXPECT_EQ(a.GetBitCount(), 40);
    EXPECT_EQ(a.Count(), 10);
    EXPECT_EQ(SetBits(a).back(), 9);
}

TEST(ZBitArray, Shifts) {
    struct Case {
        ZBITSHIFT dir;
        int n;
        bool rotate;
        std::vector<int> before, after;
    };
    const Case cases[] = {
        {ZBS_LEFT, 1, false, {1, 3}, {0, 2}}, {ZBS_RIGHT, 1, true, {7}, {0}},      {ZBS_RIGHT, 1, false, {7}, {}},
        {ZBS_LEFT, 9, false, {1, 3}, {}},     {ZBS_LEFT, 9, true, {1, 3}, {0, 2}}, {ZBS_RIGHT, 17, true, {7}, {0}},
    };
    for (const auto& c : cases) {
        ZBitArray a(8);
        for (int b : c.before)
            a.Enable(b);
        a.Shift(c.dir, c.n, c.rotate);
        EXPECT_EQ(SetBits(a), c.after) << c.dir << " " << c.n << " " << c.rotate;
    }
}

TEST(ZBitArray, ProxyIsSharedBetweenSubscripts) {
    ZBitArray a(64);
    ZBit& first = a[3];
    ZBit& second = a[40];
    EXPECT_EQ(&first, &second);
    first = true; // retargeted to bit 40
    EXPECT_EQ(SetBits(a), std::vector<int>{40});
    EXPECT_NE(static_cast<int>(a[40]), 0);
}

TEST(ZBitArray, CountIgnoresSpareBitsAndAssignmentCopies) {
    ZBitArray a(33);
    a.EnableAll();
    EXPECT_EQ(a.Count(), 33);
    ZBitArray b;
    b = a;
    EXPECT_EQ(b.GetBitCount(), 33);
    EXPECT_EQ(b.Count(), 33);
}

TEST(ZBitArray, AssignmentFromASmallerArrayIsAnExactCopy) {
    ZBitArray large(1000);
    large.EnableAll();
    ZBitArray small(40);
    small.Enable(39);
    large = small;
    EXPECT_EQ(large.GetBitCount(), 40);
    EXPECT_EQ(large.Count(), 1);
    EXPECT_EQ(SetBits(large), std::vector<int>{39});
}

} // namespace
