// The mission reports: a queue of texts with their picture, shown one at a time in the "Report" dialog for
// 5 s plus one for every 16 units (twelve times as long for "MISSION SUCCESS" and "MISSION FAILED"); the time
// runs only while a mission is played.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class ZMenuManager;

struct ZReportData {
    int32_t Picture = 0;
    std::u16string Text;
};

class ZMenuReports {
public:
    // Shows one report; by default its text goes to the "textID" of "Report", put on top.
    using Shower = std::function<void(const ZReportData& report)>;

    explicit ZMenuReports(ZMenuManager& menus);

    // Queues a copy of the text and shows it when no report is shown.
    void Add(const char16_t* text, int32_t picture);
    void RemoveAll() { Queue.clear(); }
    // Shows the oldest queued report when none is shown.
    void ShowNext();
    // The frame's count-down; when the time is up the report closes and the next one is shown.
    void Step(float dt);
    // The "report" dialog was closed: no report is shown.
    void Closed() { Timer = -1.0f; }
    void SetShower(Shower shower) { Show = std::move(shower); }
    float GetTimer() const { return Timer; }
    size_t GetQueued() const { return Queue.size(); }

private:
    void ShowReport(const ZReportData& report);

    ZMenuManager& Menus;
    std::deque<ZReportData> Queue;
    Shower Show;
    float Timer = -1.0f;
};
