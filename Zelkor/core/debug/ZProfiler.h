// The hierarchical timing profiler: code marks a scope with a start and a stop carrying a constant name; the
// profiler keeps one node per distinct scope path under the root "GAME", each with its calls and accumulated
// time, which an iterator walks and OutputStatistic draws as an indented list. Nodes are matched by the name's
// pointer, not its text, so a lookup is a pointer comparison. The clock is read only once something reads the
// times (StartTiming, the first iterator or statistics output): until then a scope only counts its calls, so that
// the scopes around every unit's work cost next to nothing in a game that never shows them. Main thread only.
#pragma once

#include <cstdint>

class ZRenderWindow;

class ZProfileNode {
public:
    ZProfileNode(const char16_t* name, ZProfileNode* parent);
    ~ZProfileNode();
    ZProfileNode(const ZProfileNode&) = delete;
    ZProfileNode& operator=(const ZProfileNode&) = delete;

    // The child with this name pointer; made and put first among the children when there is none.
    ZProfileNode* GetSubNode(const char16_t* name);
    // One more call; the outermost of nested calls starts the clock when the call is timed.
    void Call(bool timed) {
        ++TotalCalls;
        if (RecursionCounter++ == 0)
            StartTime = timed ? ReadCounter() : NotTimed;
    }
    // Ends a call; the outermost adds its time when it was timed. True when no call of this node is open any more.
    bool Return();
    // Zeroes calls and time of this node, its following siblings and all their children.
    void Reset();
    // Draws this node and its following siblings, each child list one step deeper, one line each; every time
    // drawn is set back to 0, so the next output shows what gathered since.
    void OutputStatistic(ZRenderWindow* window, uint32_t depth, uint32_t index);

    const char16_t* GetName() const { return Name; }
    ZProfileNode* GetParent() const { return Parent; }
    ZProfileNode* GetSibling() const { return Sibling; }
    ZProfileNode* GetChild() const { return Child; }
    int32_t GetTotalCalls() const { return TotalCalls; }
    float GetTotalTime() const { return TotalTime; }

    static int64_t ReadCounter();
    // Seconds in a span of counter ticks.
    static float Seconds(int64_t ticks);

private:
    static constexpr int64_t NotTimed = -1;

    const char16_t* Name;
    int32_t TotalCalls = 0;
    float TotalTime = 0.0f;
    int64_t StartTime = 0;
    int32_t RecursionCounter = 0;
    ZProfileNode* Parent;
    ZProfileNode* Child = nullptr;
    ZProfileNode* Sibling = nullptr;
};

class ZProfileIterator {
public:
    explicit ZProfileIterator(ZProfileNode* start) : CurrentParent(start), CurrentChild(start->GetChild()) {}

    void First() { CurrentChild = CurrentParent->GetChild(); }
    void Next() { CurrentChild = CurrentChild->GetSibling(); }
    bool IsDone() const { return CurrentChild == nullptr; }
    // Steps into child n of the parent; an index past the last child leaves the parent and clears the child.
    void EnterChild(int32_t n);
    void EnterParent();

    const char16_t* GetCurrentName() const { return CurrentChild->GetName(); }
    int32_t GetCurrentTotalCalls() const { return CurrentChild->GetTotalCalls(); }
    float GetCurrentTotalTime() const { return CurrentChild->GetTotalTime(); }
    const char16_t* GetCurrentParentName() const { return CurrentParent->GetName(); }
    int32_t GetCurrentParentTotalCalls() const { return CurrentParent->GetTotalCalls(); }
    float GetCurrentParentTotalTime() const { return CurrentParent->GetTotalTime(); }

private:
    ZProfileNode* CurrentParent;
    ZProfileNode* CurrentChild;
};

class ZProfileManager {
public:
    static void StartProfile(const char16_t* name) {
        if (name != CurrentNode->GetName())
            CurrentNode = CurrentNode->GetSubNode(name);
        CurrentNode->Call(Timing);
    }
    // A stop with no scope open is ignored: the root never closes.
    static void StopProfile() {
        if (CurrentNode != &Root && CurrentNode->Return())
            CurrentNode = CurrentNode->GetParent();
    }
    static void Reset();
    // From now on the scopes are timed (calls are always counted).
    static void StartTiming() { Timing = true; }
    static void IncrementFrameCounter() { ++FrameCounter; }
    static int32_t GetFrameCountSinceReset() { return FrameCounter; }
    static float GetTimeSinceReset();
    // A reader of the times: both start the timing, so the first output shows the time since then.
    static ZProfileIterator* GetIterator() {
        StartTiming();
        return new ZProfileIterator(&Root);
    }
    static void ReleaseIterator(ZProfileIterator* iterator) { delete iterator; }
    static void OutputStatistic(ZRenderWindow* window) {
        StartTiming();
        Root.OutputStatistic(window, 0, 0);
    }
    static ZProfileNode& GetRoot() { return Root; }

private:
    static ZProfileNode Root;
    static ZProfileNode* CurrentNode;
    static int32_t FrameCounter;
    static int64_t ResetTime;
    static bool Timing;
};
