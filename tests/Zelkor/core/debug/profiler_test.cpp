#include "Zelkor/core/debug/ZProfiler.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/effects/ZEffectManager.h"
#include "Zelkor/scene/effects/ZParticleQueue.h"
#include "Zelkor/scene/effects/ZParticleSystem.h"
#include "tests/support/ProfileTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const char16_t* const Outer = u"Outer";
const char16_t* const Inner = u"Inner";

class ProfilerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZProfileManager::Reset();
        ZProfileManager::StartTiming();
    }

    // The names and calls under a node, in the tree's order.
    static std::vector<std::pair<std::u16string, int>> Children(ZProfileNode* node) {
        std::vector<std::pair<std::u16string, int>> out;
        for (ZProfileNode* child = node->GetChild(); child; child = child->GetSibling())
            out.emplace_back(child->GetName(), child->GetTotalCalls());
        return out;
    }
    static ZProfileNode* Find(ZProfileNode* node, const char16_t* name) {
        for (ZProfileNode* child = node->GetChild(); child; child = child->GetSibling())
            if (child->GetName() == name)
                return child;
        return nullptr;
    }
};

TEST_F(ProfilerTest, ScopesBuildATreeOfCallsByNamePointer) {
    // Scopes that earlier frames and tests in the process opened stay in the tree (with their counts reset), so this
    // test's scopes have names of their own (arrays, not literals another test may share).
    static const char16_t OuterHere[] = u"Outer";
    static const char16_t InnerHere[] = u"Inner";
    ZProfileManager::StartProfile(OuterHere);
    ZProfileManager::StartProfile(InnerHere);
    ZProfileManager::StopProfile();
    ZProfileManager::StopProfile();
    ZProfileManager::StartProfile(OuterHere);
    ZProfileManager::StopProfile();

    ZProfileNode* outer = Find(&ZProfileManager::GetRoot(), OuterHere);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetTotalCalls(), 2);
    EXPECT_EQ(Children(outer), (std::vector<std::pair<std::u16string, int>>{{u"Inner", 1}}));

    // The same text through another pointer is another scope. The tree keeps the pointer for the whole process, so
    // the copy lives as long.
    static const std::u16string copy = u"Outer";
    ZProfileManager::StartProfile(copy.c_str());
    ZProfileManager::StopProfile();
    ZProfileNode* other = Find(&ZProfileManager::GetRoot(), copy.c_str());
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, outer);
    EXPECT_EQ(other->GetTotalCalls(), 1);
    EXPECT_EQ(outer->GetTotalCalls(), 2);
}

TEST_F(ProfilerTest, AScopeStartedTwiceCountsTwoCallsAndOneInterval) {
    ZProfileManager::StartProfile(Outer);
    ZProfileManager::StartProfile(Outer);
    ZProfileManager::StopProfile();
    ZProfileNode* outer = Find(&ZProfileManager::GetRoot(), Outer);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->GetTotalCalls(), 2);
    EXPECT_EQ(outer->GetTotalTime(), 0.0f) << "the outer call is still open";
    ZProfileManager::StopProfile();
    // Back at the root: the next scope is a child of the root, not of Outer.
    ZProfileManager::StartProfile(Inner);
    ZProfileManager::StopProfile();
    EXPECT_NE(Find(&ZProfileManager::GetRoot(), Inner), nullptr);
    EXPECT_GE(outer->GetTotalTime(), 0.0f);
}

// Stops without starts never close the root nor move above it.
TEST_F(ProfilerTest, AStopWithoutAStartIsIgnored) {
    ZProfileManager::StopProfile();
    ZProfileManager::StopProfile();
    ZProfileManager::StartProfile(Outer);
    ZProfileManager::StopProfile();
    EXPECT_NE(Find(&ZProfileManager::GetRoot(), Outer), nullptr);
    EXPECT_EQ(ZProfileManager::GetRoot().GetParent(), nullptr);
}

TEST_F(ProfilerTest, TheIteratorWalksAndStaysPutPastTheLastChild) {
    ZProfileManager::StartProfile(Outer);
    ZProfileManager::StartProfile(Inner);
    ZProfileManager::StopProfile();
    ZProfileManager::StopProfile();
    ZProfileIterator* it = ZProfileManager::GetIterator();
    EXPECT_EQ(std::u16string(it->GetCurrentParentName()), u"GAME");
    it->EnterChild(99);
    EXPECT_TRUE(it->IsDone());
    EXPECT_EQ(std::u16string(it->GetCurrentParentName()), u"GAME");
    int index = 0;
    for (it->First(); !it->IsDone() && it->GetCurrentName() != Outer; it->Next())
        ++index;
    it->EnterChild(index);
    EXPECT_EQ(it->GetCurrentParentName(), Outer);
    ASSERT_FALSE(it->IsDone());
    EXPECT_EQ(it->GetCurrentName(), Inner);
    it->EnterParent();
    it->EnterParent();
    EXPECT_EQ(std::u16string(it->GetCurrentParentName()), u"GAME");
    ZProfileManager::ReleaseIterator(it);
}

// Drawing the statistics hands each node's time out once: a second output right after shows zeros.
TEST_F(ProfilerTest, StatisticsStartAfreshAfterEachOutputAndResetClearsCalls) {
    ZProfileManager::StartProfile(Outer);
    volatile double sink = 0;
    for (int i = 0; i < 100000; ++i)
        sink = sink + i;
    ZProfileManager::StopProfile();
    ZProfileNode* outer = Find(&ZProfileManager::GetRoot(), Outer);
    ASSERT_NE(outer, nullptr);
    EXPECT_GT(outer->GetTotalTime(), 0.0f);
    ZProfileManager::OutputStatistic(nullptr);
    EXPECT_EQ(outer->GetTotalTime(), 0.0f);
    EXPECT_EQ(outer->GetTotalCalls(), 1);
    ZProfileManager::IncrementFrameCounter();
    EXPECT_EQ(ZProfileManager::GetFrameCountSinceReset(), 1);
    ZProfileManager::Reset();
    EXPECT_EQ(outer->GetTotalCalls(), 0);
    EXPECT_EQ(ZProfileManager::GetFrameCountSinceReset(), 0);
}

// Engine steps outside the scene's update that are timed in scopes of their own: each run adds one call to its node
// below the root.
TEST_F(ProfilerTest, AParticleSystemsSoundUpdateAndTheCursorPickAreTimed) {
    struct Case {
        const char16_t* Scope;
        std::function<void()> Run;
    };
    const Case cases[] = {
        {u"ParticleSystem::updateSound",
         [] {
             auto* system = new ZParticleSystem;
             system->SetDetachedRun(true);
             system->Play(true);
             (void)system->Update(0.01f, nullptr);
             system->Release();
             ZParticleQueue::DeleteInstance();
             ZEffectManager::DeleteInstance();
         }},
        {u"CollideRay", [] { ZSceneManager::GetInstance().UpdateCursorPick(10, 20); }},
    };
    for (const Case& c : cases) {
        ZProfileManager::Reset();
        c.Run();
        c.Run();
        const ZProfileNode* node = ProfileNodeAt({c.Scope});
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetTotalCalls(), 2);
        ZProfileManager::StartProfile(Outer);
        ZProfileManager::StopProfile();
        EXPECT_NE(Find(&ZProfileManager::GetRoot(), Outer), nullptr) << "every start was stopped";
    }
}

} // namespace
