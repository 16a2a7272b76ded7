#include "Zelkor/core/debug/ZProfiler.h"

#include "Zelkor/core/render/ZFontTable.h"
#include "Platform/Win/Time.h"
#include "Platform/Win/WideFormat.h"

#include <iterator>
#include <string>

ZProfileNode ZProfileManager::Root(u"GAME", nullptr);
ZProfileNode* ZProfileManager::CurrentNode = &ZProfileManager::Root;
int32_t ZProfileManager::FrameCounter = 0;
int64_t ZProfileManager::ResetTime = 0;
bool ZProfileManager::Timing = false;

namespace {

// Line colours by depth; deeper lines repeat the table.
constexpr D3DCOLOR DepthColours[] = {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                     0xFFFF007F, 0xFF7F00FF, 0xFFFF70FF, 0xFFFF00FF};
constexpr int32_t LineHeight = 16;
constexpr int32_t IndentWidth = 16;
constexpr int32_t LineWidth = 500;

int32_t OutputLine = 0;

int32_t StatisticsFont() {
    static const int32_t font = ZelkorFontCreate(16, 0, 700, 0, u"Verdana");
    return font;
}

} // namespace

int64_t ZProfileNode::ReadCounter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

float ZProfileNode::Seconds(int64_t ticks) {
    static const float frequency = [] {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        return float(value.QuadPart);
    }();
    return float(ticks) / frequency;
}

ZProfileNode::ZProfileNode(const char16_t* name, ZProfileNode* parent) : Name(name), Parent(parent) {}

ZProfileNode::~ZProfileNode() {
    delete Child;
    delete Sibling;
}

ZProfileNode* ZProfileNode::GetSubNode(const char16_t* name) {
    for (ZProfileNode* child = Child; child; child = child->Sibling)
        if (child->Name == name)
            return child;
    auto* node = new ZProfileNode(name, this);
    node->Sibling = Child;
    Child = node;
    return node;
}

bool ZProfileNode::Return() {
    if (--RecursionCounter == 0 && TotalCalls != 0 && StartTime != NotTimed)
        TotalTime += Seconds(ReadCounter() - StartTime);
    return RecursionCounter == 0;
}

void ZProfileNode::Reset() {
    for (ZProfileNode* node = this; node; node = node->Sibling) {
        node->TotalCalls = 0;
        node->TotalTime = 0.0f;
        if (node->Child)
            node->Child->Reset();
    }
}

void ZProfileNode::OutputStatistic(ZRenderWindow* window, uint32_t depth, uint32_t index) {
    for (ZProfileNode* node = this; node; node = node->Sibling, ++index) {
        OutputLine = index == 0 ? 0 : OutputLine + 1;
        const std::u16string text = node->TotalCalls != 0
                                        ? Win::FormatWide(u"%08.4f - %s", double(node->TotalTime) * 1000.0, node->Name)
                                        : Win::FormatWide(u"000.0000  - %s", node->Name);
        node->TotalTime = 0.0f;
        RECT rect{int32_t(depth) * IndentWidth, OutputLine * LineHeight, int32_t(depth) * IndentWidth + LineWidth,
                  OutputLine * LineHeight + LineHeight};
        ZelkorFontDrawText(StatisticsFont(), text.c_str(), 4, DepthColours[depth % std::size(DepthColours)], &rect, -1);
        if (node->Child)
            node->Child->OutputStatistic(window, depth + 1, index + 1);
    }
}

void ZProfileIterator::EnterChild(int32_t n) {
    CurrentChild = CurrentParent->GetChild();
    while (CurrentChild && n-- > 0)
        CurrentChild = CurrentChild->GetSibling();
    if (CurrentChild) {
        CurrentParent = CurrentChild;
        CurrentChild = CurrentParent->GetChild();
    }
}

void ZProfileIterator::EnterParent() {
    if (CurrentParent->GetParent())
        CurrentParent = CurrentParent->GetParent();
    CurrentChild = CurrentParent->GetChild();
}

void ZProfileManager::Reset() {
    Root.Reset();
    FrameCounter = 0;
    ResetTime = ZProfileNode::ReadCounter();
}

float ZProfileManager::GetTimeSinceReset() {
    return ZProfileNode::Seconds(ZProfileNode::ReadCounter() - ResetTime);
}
