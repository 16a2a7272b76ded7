// The credits: the lines of "dxgui/credits.txt" (UTF-16, "h1#" to "h4#" naming each line's style, an empty line a
// gap) scrolling up the "credits" dialog through labels cloned from its style templates "H1" to "H4", fading at
// the edges of the scrolling area (115 to 530 down, a fade of 50 at either edge); the first line shows at once, at
// full strength just above the lower fade, and the page closes 25 s after the last line has left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ZDxControl;
class ZGUIDialog;
class ZMenuManager;

class ZCreditsPage {
public:
    static constexpr int32_t Styles = 4;
    // The first line's top stands at 480, the lowest place where it shows at full strength.
    static constexpr float StartPosition = -365.0f;

    void Register(ZMenuManager& menus);
    // Reads the lines and clones the labels the first time the page is shown; places the lines where they stand.
    void Prepare(ZGUIDialog& dialog);
    // Moves the lines on by the step; closes the page once no line has been on screen for 25 s.
    void Scroll(ZMenuManager& menus, float dt);
    float GetPosition() const { return Position; }
    // The lines read and the labels cloned for each style.
    size_t GetLineCount() const { return Lines.size(); }
    const std::vector<ZDxControl*>& GetLabels(int32_t style) const { return Labels[size_t(style)]; }

private:
    struct Line {
        int32_t Height;
        // 0 to 3 for "H1" to "H4"; 4 for a gap.
        int32_t Style;
        std::u16string Text;
    };

    void ReadLines(const std::u16string& text, const int32_t (&heights)[Styles]);
    void CloneLabels(ZGUIDialog& dialog, const int32_t (&heights)[Styles]);
    // Shows the lines inside the area at the position, faded by their nearness to its edges; whether any shows.
    bool PlaceLines();

    bool Loaded = false;
    float Position = StartPosition;
    float SinceLastLine = 0.0f;
    std::vector<Line> Lines;
    std::vector<ZDxControl*> Labels[Styles];
};
