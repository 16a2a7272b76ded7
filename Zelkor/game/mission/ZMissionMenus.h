// What the engine asks of the menus: the mission scripts' reports, short messages to the player and the end of the
// mission, and the scene's update their events. The menus register themselves here when they exist; without them
// the requests are only logged.
#pragma once

#include <cstdint>
#include <string>

class ZMissionMenus {
public:
    virtual ~ZMissionMenus() = default;
    // Shows a report with its text and the number of its picture.
    virtual void AddReport(const std::u16string& text, int32_t picture) = 0;
    // Shows a short message over the play for a few seconds (an order or a support power refused, and why).
    virtual void ShowMessage(const std::u16string&) {}
    // Ends the mission in victory or defeat.
    virtual void ShowMissionEnd(const char16_t* text, bool victory) = 0;
    // Drops the reports still waiting to be shown (a savegame replaces the mission they told of).
    virtual void RemoveAllReports() {}

    // One step of the menus' events, run by the scene's update while a mission is played; 0.
    virtual int ProcessEvent(float) { return 0; }
    // Whether the dialog of that name is on screen; the frame keeps the flat menu frame while "Escape" is.
    virtual bool IsDialogShown(const char16_t*) const { return false; }

    // The menus that take the requests, or null.
    static ZMissionMenus* Get() { return Current; }
    static void Set(ZMissionMenus* menus) { Current = menus; }

private:
    static inline ZMissionMenus* Current = nullptr;
};
