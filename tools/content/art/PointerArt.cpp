/*
 * Draws the game's mouse pointers as 32 × 32 frames: each drawing function paints shapes onto a
 * clear Canvas, later shapes over earlier ones, and hands back Outlined, which adds a black edge
 * around them. kPointers pairs each name with its drawing function and frame count; PointerNames
 * lists the names in table order, and PointerFrames calls the function once per frame. Frames 0
 * and 1 of a pointer differ in size, shade or position.
 */
#include "tools/content/art/PointerArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <utility>

namespace {

constexpr int kSide = 32;
constexpr uint32_t kOutline = 0xFF000000;

using Point = std::pair<float, float>;

class Canvas {
public:
    // The hot spot is stored as given; pixels start at 0, which Outlined treats as clear.
    explicit Canvas(int hotX, int hotY) {
        Frame.HotX = hotX;
        Frame.HotY = hotY;
        Frame.Pixels.assign(size_t(kSide) * kSide, 0);
    }

    // Paints every pixel whose centre lies inside the shape.
    void Fill(uint32_t colour, const std::function<bool(float, float)>& inside) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (inside(float(x) + 0.5f, float(y) + 0.5f))
                    Frame.Pixels[size_t(y) * kSide + size_t(x)] = colour;
    }
    void Ring(float cx, float cy, float inner, float outer, uint32_t colour) {
        Fill(colour, [=](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            return d >= inner && d <= outer;
        });
    }
    void Disc(float cx, float cy, float radius, uint32_t colour) { Ring(cx, cy, 0.0f, radius, colour); }
    void Rect(float x0, float y0, float x1, float y1, uint32_t colour) {
        Fill(colour, [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; });
    }
    // A stroke of the given half width from one point to another.
    void Line(Point from, Point to, float halfWidth, uint32_t colour) {
        Fill(colour, [=](float x, float y) {
            const float dx = to.first - from.first, dy = to.second - from.second;
            const float t =
                std::clamp(((x - from.first) * dx + (y - from.second) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            return std::hypot(x - from.first - t * dx, y - from.second - t * dy) <= halfWidth;
        });
    }
    void Polygon(const std::vector<Point>& points, uint32_t colour) {
        Fill(colour, [&points](float x, float y) {
            bool inside = false;
            // Even-odd rule: j starts at the last vertex so the closing edge is tested, and an
            // edge toggles the result when it straddles y with its crossing to the right of x; the
            // straddle test skips horizontal edges, so the division never sees yj equal to yi.
            for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const auto [xi, yi] = points[i];
                const auto [xj, yj] = points[j];
                if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                    inside = !inside;
            }
            return inside;
        });
    }

    // Every clear pixel beside a painted one becomes the outline, so that pointers show on any ground.
    CursorFrame Outlined() const {
        // Reads the painted pixels from Frame and writes to a copy, so new outline texels do not
        // spread further; all eight neighbours count, and a neighbour that is itself kOutline
        // black is not outlined again.
        CursorFrame out = Frame;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                if (Frame.Pixels[size_t(y) * kSide + size_t(x)])
                    continue;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide &&
                            Frame.Pixels[size_t(ny) * kSide + size_t(nx)] &&
                            Frame.Pixels[size_t(ny) * kSide + size_t(nx)] != kOutline)
                            out.Pixels[size_t(y) * kSide + size_t(x)] = kOutline;
                    }
            }
        return out;
    }

private:
    CursorFrame Frame;
};

// The centre of the 32-texel side, midway between the pixel centres 15.5 and 16.5.
constexpr float kMiddle = 16.0f;

// Only one frame; the hot spot at (1, 1) is the polygon's tip.
CursorFrame Arrow(int) {
    Canvas c(1, 1);
    c.Polygon({{1, 1}, {1, 23}, {6, 18}, {10, 27}, {13, 26}, {9, 17}, {16, 17}}, 0xFFF0F0F0);
    return c.Outlined();
}

CursorFrame Move(int frame) {
    Canvas c(16, 16);
    const float r = frame ? 9.0f : 7.0f;
    c.Ring(kMiddle, kMiddle, r - 2.0f, r, 0xFF50E060);
    for (const auto& [dx, dy] : {Point{0, -1}, Point{0, 1}, Point{-1, 0}, Point{1, 0}}) {
        // Triangles 6 wide point outward from the ring; for frame 1 and the up arrow, the tip is
        // at (16, 1) and the base corners at (19, 5) and (13, 5).
        const float tip = r + 6.0f, base = r + 2.0f;
        c.Polygon({{kMiddle + dx * tip, kMiddle + dy * tip},
                   {kMiddle + dx * base - dy * 3.0f, kMiddle + dy * base - dx * 3.0f},
                   {kMiddle + dx * base + dy * 3.0f, kMiddle + dy * base + dx * 3.0f}},
                  0xFF50E060);
    }
    return c.Outlined();
}

CursorFrame Attack(int frame) {
    Canvas c(16, 16);
    // The ring shrinks from 10 to 8 while the four strokes stay fixed, leaving the gap 11..21
    // around the centre.
    const float r = frame ? 8.0f : 10.0f;
    c.Ring(kMiddle, kMiddle, r - 1.5f, r, 0xFFF04030);
    c.Line({kMiddle, 2}, {kMiddle, 11}, 1.0f, 0xFFF04030);
    c.Line({kMiddle, 21}, {kMiddle, 30}, 1.0f, 0xFFF04030);
    c.Line({2, kMiddle}, {11, kMiddle}, 1.0f, 0xFFF04030);
    c.Line({21, kMiddle}, {30, kMiddle}, 1.0f, 0xFFF04030);
    return c.Outlined();
}

CursorFrame Enter(int frame) {
    Canvas c(16, 16);
    // Frame 1 drops the arrow 3 texels, bringing its tip to y 24, just above the fixed bar at
    // 25..28.
    const float shift = frame ? 3.0f : 0.0f;
    c.Polygon({{10, 3 + shift},
               {22, 3 + shift},
               {22, 11 + shift},
               {27, 11 + shift},
               {16, 21 + shift},
               {5, 11 + shift},
               {10, 11 + shift}},
              0xFF60A0F0);
    c.Rect(5, 25, 27, 28, 0xFF60A0F0);
    return c.Outlined();
}

CursorFrame Heal(int frame) {
    Canvas c(16, 16);
    c.Disc(kMiddle, kMiddle, 10.0f, frame ? 0xFFFFFFFF : 0xFFE0E0E0);
    c.Rect(14, 9, 18, 23, 0xFF30B040);
    c.Rect(9, 14, 23, 18, 0xFF30B040);
    return c.Outlined();
}

CursorFrame Repair(int frame) {
    Canvas c(16, 16);
    const uint32_t colour = frame ? 0xFFFFC060 : 0xFFE0A040;
    c.Line({8, 24}, {20, 12}, 2.5f, colour);
    c.Ring(22.0f, 10.0f, 2.5f, 6.0f, colour);
    // Colour 0 clears a square out of the ring's upper right to open the jaw; Outlined then edges
    // the cut as well.
    c.Rect(22, 4, 28, 10, 0);
    return c.Outlined();
}

CursorFrame ExplosiveTime(int frame) {
    Canvas c(16, 16);
    c.Rect(8, 3, 24, 6, 0xFFC0C0C0);
    c.Rect(8, 26, 24, 29, 0xFFC0C0C0);
    // An hourglass: the two triangles meet at (16, 16) and swap the bright and dark colours
    // between frames.
    c.Polygon({{9, 6}, {23, 6}, {16, 16}}, frame ? 0xFF806020 : 0xFFF0D040);
    c.Polygon({{16, 16}, {23, 26}, {9, 26}}, frame ? 0xFFF0D040 : 0xFF806020);
    return c.Outlined();
}

CursorFrame Selection(int frame) {
    Canvas c(16, 16);
    // Brackets sit a texels in from each corner, 3 or 6, with b as their mirror; sx and sy turn
    // the 7-texel arms inward.
    const float a = frame ? 6.0f : 3.0f, b = 32.0f - a, arm = 7.0f;
    for (const auto& [x, y, sx, sy] : {std::tuple{a, a, 1.0f, 1.0f}, std::tuple{b, a, -1.0f, 1.0f},
                                       std::tuple{a, b, 1.0f, -1.0f}, std::tuple{b, b, -1.0f, -1.0f}}) {
        c.Line({x, y}, {x + sx * arm, y}, 1.0f, 0xFFF0F0F0);
        c.Line({x, y}, {x, y + sy * arm}, 1.0f, 0xFFF0F0F0);
    }
    return c.Outlined();
}

CursorFrame NoAction(int frame) {
    Canvas c(16, 16);
    const uint32_t colour = frame ? 0xFFB02020 : 0xFFE03030;
    c.Ring(kMiddle, kMiddle, 9.0f, 12.0f, colour);
    // A stroke 3 texels wide crosses the ring from top left to bottom right.
    c.Line({8.5f, 8.5f}, {23.5f, 23.5f}, 1.5f, colour);
    return c.Outlined();
}

struct Pointer {
    const char* Name;
    CursorFrame (*Draw)(int frame);
    int Frames;
};

constexpr Pointer kPointers[] = {
    {"move", Move, 2},   {"attack", Attack, 2},       {"enter", Enter, 2},
    {"heal", Heal, 2},   {"repair", Repair, 2},       {"exp_time", ExplosiveTime, 2},
    {"arrow", Arrow, 1}, {"selection", Selection, 2}, {"noaction", NoAction, 2},
};

} // namespace

const std::vector<std::string>& PointerNames() {
    // Built once on the first call and returned by reference after that.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Pointer& pointer : kPointers)
            all.emplace_back(pointer.Name);
        return all;
    }();
    return names;
}

// An unknown name gives an empty vector; each call redraws the frames.
std::vector<CursorFrame> PointerFrames(const std::string& name) {
    std::vector<CursorFrame> frames;
    for (const Pointer& pointer : kPointers)
        if (name == pointer.Name)
            for (int frame = 0; frame < pointer.Frames; ++frame)
                frames.push_back(pointer.Draw(frame));
    return frames;
}
