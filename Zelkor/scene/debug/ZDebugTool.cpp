/*
 * Collects debug drawing for later. Shape calls append opcodes and float operands to the Commands
 * stream, and text goes to TextBuffer and the Named map. Draw replays all of it through the font
 * and render device, printing named values, then buffered lines down from a fixed screen spot,
 * then the shapes. Two instances are made together on first use: Cached picks which one later
 * calls reach, and Render draws both. The VRML writers print shapes straight to a file instead.
 */
#include "Zelkor/scene/debug/ZDebugTool.h"

#include "Zelkor/core/maths/ZLine3.h"
#include "Zelkor/core/maths/ZPlane.h"
#include "Zelkor/core/maths/ZVector4.h"
#include "Zelkor/core/render/ZFontTable.h"
#include "Zelkor/core/render/ZRenderDevice.h"
#include "Zelkor/core/render/ZRenderDriver.h"
#include "Zelkor/scene/ZSceneManager.h"
#include "Zelkor/scene/world/ZTerrain.h"
#include "Platform/Win/CodePage.h"
#include "Platform/Win/User/KeyState.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <iterator>

namespace {

// Immediate and CachedTool are created and destroyed together, and UseCached only selects between
// them.
std::unique_ptr<ZDebugTool> Immediate;
std::unique_ptr<ZDebugTool> CachedTool;
bool UseCached = false;

// Indexed by the operand of OpNamedColour, clamped to this table, so an index past the end gives
// the last grey.
const ZColorRGB NamedColours[] = {{1, 0, 0},
                                  {0, 1, 0},
                                  {0, 0, 1},
                                  {0, 1, 1},
                                  {1, 0, 1},
                                  {1, 1, 0},
                                  {0, 0, 0},
                                  {1, 1, 1},
                                  {0.25f, 0.25f, 0.25f},
                                  {0.5f, 0.5f, 0.5f},
                                  {0.75f, 0.75f, 0.75f}};

// Grid points of each stroked character: column i mod 3, row i div 3.
const std::vector<int>& Strokes(char c) {
    // Each list is a polyline: Digit joins every point to the next one in order.
    static const std::vector<int> digits[] = {{0, 12, 14, 2, 0},       {10, 14, 2},         {12, 14, 8, 6, 0, 2},
                                              {12, 14, 8, 7, 8, 2, 0}, {12, 3, 5, 4, 7, 1}, {14, 12, 6, 8, 2, 0},
                                              {13, 12, 0, 2, 8, 6},    {12, 14, 2, 8, 7},   {8, 6, 12, 14, 2, 0, 6},
                                              {1, 2, 14, 12, 6, 8}};
    // A character with no strokes draws nothing but still advances the position.
    static const std::vector<int> minus = {6, 8}, point = {3, 4, 0}, none;
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c == '-')
        return minus;
    if (c == '.' || c == ',')
        return point;
    return none;
}

// vsnprintf consumes a va_list, so the length is measured on a copy and args is used only once,
// for the real write. A negative or zero length gives an empty string.
std::string Format(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed <= 0)
        return {};
    // The extra byte holds vsnprintf's terminator and is dropped by the resize.
    std::string text(size_t(needed) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(needed));
    return text;
}

// The format attribute lets the compiler check each call's arguments against its format.
std::string Printed(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Format(format, args);
    va_end(args);
    return text;
}

ZColorRGB ColourOf(uint32_t packed) {
    return ZColorRGB(packed);
}

} // namespace

// LineHeight keeps its default unless the font is made and the extent of "O" has positive height.
ZDebugTool::ZDebugTool() : Commands(StreamSize) {
    Font = ZelkorFontCreate(16, 0, 400, 0, u"Verdana");
    RECT extent{};
    if (Font >= 0 && ZelkorFontGetTextExtents(Font, &extent, u"O") >= 0 && extent.bottom > extent.top)
        LineHeight = extent.bottom - extent.top;
}

// Both instances are made on the first call, whichever one UseCached selects.
ZDebugTool& ZDebugTool::GetInstance() {
    if (!Immediate) {
        Immediate = std::make_unique<ZDebugTool>();
        CachedTool = std::make_unique<ZDebugTool>();
    }
    return UseCached ? *CachedTool : *Immediate;
}

// After Destroy, the next GetInstance makes both instances anew.
void ZDebugTool::Destroy() {
    Immediate.reset();
    CachedTool.reset();
}

void ZDebugTool::Cached(bool cached) {
    UseCached = cached;
}

void ZDebugTool::Render() {
    if (Immediate)
        Immediate->Draw();
    if (CachedTool)
        CachedTool->Draw();
}

void ZDebugTool::ClearImmediate() {
    if (Immediate)
        Immediate->Clear();
}

void ZDebugTool::Clear() {
    Length = 0;
    TextBuffer.clear();
}

// Past StreamWrap the whole stream starts over before the command is written. Commands is indexed
// without a bounds check, so StreamSize must leave room past StreamWrap for the longest command.
void ZDebugTool::Append(std::initializer_list<float> command) {
    if (Length > StreamWrap)
        Length = 0;
    for (float value : command)
        Commands[Length++] = value;
}

void ZDebugTool::Point(const ZVector3& p) {
    // A point is its position loaded as the first point, followed by the opcode that draws it.
    Append({float(OpFirst), p.x, p.y, p.z, float(OpPoint)});
}

void ZDebugTool::Line(const ZVector3& a, const ZVector3& b) {
    Append({float(OpFirst), a.x, a.y, a.z});
    // The second Append ends with OpLine, which draws from the stored first point to this one.
    Append({float(OpSecond), b.x, b.y, b.z, float(OpLine)});
}

void ZDebugTool::Rect(const ZVector2& min, const ZVector2& max) {
    const ZVector2 a(min.x, min.y), b(max.x, min.y), c(max.x, max.y), d(min.x, max.y);
    Line(a, b);
    Line(b, c);
    Line(c, d);
    Line(d, a);
}

// Corner bit 1 picks x, 2 picks y and 4 picks z. Each edge is drawn once, from the corner with a
// bit clear to the one with it set, so the 8 corners times 3 bits give 12 lines.
void ZDebugTool::AABB(const ZVector3& min, const ZVector3& max) {
    ZVector3 corner[8];
    for (int i = 0; i < 8; ++i)
        corner[i] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
    for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
            if (!(i & bit))
                Line(corner[i], corner[i | bit]);
}

void ZDebugTool::FrustumCorners(const ZMatrix4& viewProjection, ZVector3 corners[8]) {
    const ZMatrix4 inverse = viewProjection.Inverted();
    // Corners 0 to 3 lie at depth 0 and 4 to 7 at depth 1, each set going round (-1,-1), (1,-1),
    // (1,1), (-1,1).
    const float xy[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 8; ++i) {
        // Row vectors: a clip point times the inverse is the world point.
        const ZVector4 world = inverse * ZVector4(xy[i % 4][0], xy[i % 4][1], i < 4 ? 0.0f : 1.0f, 1.0f);
        // A w of 0 is taken as 1 so the divide cannot fault.
        const float w = world.w != 0.0f ? world.w : 1.0f;
        corners[i] = {world.x / w, world.y / w, world.z / w};
    }
}

void ZDebugTool::Frustum(const ZMatrix4& viewProjection) {
    ZVector3 c[8];
    FrustumCorners(viewProjection, c);
    Colour(Cyan);
    // Twelve lines in all: four round the near face, four round the far face, and four joining
    // them.
    for (int i = 0; i < 4; ++i) {
        Line(c[i], c[(i + 1) % 4]);
        Line(c[4 + i], c[4 + (i + 1) % 4]);
        Line(c[i], c[4 + i]);
    }
    // A marker along each side plane's normal from the middle of that side.
    const ZColorEnum markers[4] = {Red, Yellow, Red, Red};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        const ZPlane side(c[i], c[j], c[4 + i]);
        const ZVector3 middle = (c[i] + c[j] + c[4 + i] + c[4 + j]) * 0.25f;
        Line(middle, middle + side.Normal() * 5.0f, markers[i]);
    }
}

void ZDebugTool::ProjFrustum(const ZMatrix4& viewProjection) {
    ZSceneManager* scene = ZSceneManager::GetInstancePtr();
    const ZTerrain* terrain = scene ? scene->GetMap() : nullptr;
    // Without a scene or terrain nothing is drawn.
    if (!terrain)
        return;
    ZVector3 c[8];
    FrustumCorners(viewProjection, c);
    Colour(Cyan);
    // Rays from the eye's side of each side edge, at fifths of its length, onto the ground.
    for (int edge = 0; edge < 4; ++edge) {
        const ZVector3 direction = c[4 + edge] - c[edge];
        bool hadHit = false;
        ZVector3 previous;
        // Six origins run from the near corner at step 0 to the far corner at step 5. A segment is
        // drawn only between consecutive origins that both hit the ground.
        for (int step = 0; step <= 5; ++step) {
            const ZVector3 origin = c[edge] + direction * (0.2f * float(step));
            ZVector3 hit;
            const bool hits = terrain->IntersectTerrain(origin, direction, hit) != 0;
            if (hits && hadHit)
                Line(previous, hit);
            hadHit = hits;
            previous = hit;
        }
    }
}

// Builds the digits as text, then strokes each one. For example, -0.25 with 2 decimals: whole
// truncates to -0, which equals 0, so '-' is written and "%.0f" gets 0.0. The fraction is 25,
// giving "-0.25". A zero fraction drops the point, so 7.0 gives "7".
void ZDebugTool::Number(double value, int32_t decimals, ZVector2 position) {
    std::string text;
    if (value == 0.0) {
        text = "0";
    } else {
        const double whole = std::trunc(value);
        // The sign is written even when the whole part is 0, and the fraction keeps its leading zeros.
        if (value < 0.0 && whole == 0.0)
            text.push_back('-');
        // Whole is printed as 0.0 when it is a negative zero, so the sign already written is not
        // doubled.
        text += Printed("%.0f", whole == 0.0 ? 0.0 : whole);
        if (decimals > 0) {
            const double fraction = std::trunc((std::fabs(value) - std::fabs(whole)) * std::pow(10.0, decimals));
            if (fraction != 0.0) {
                text += '.';
                // The width is decimals with zero padding, so 3.05 at 2 decimals keeps the 0 in
                // ".05" rather than printing ".5".
                text += Printed("%0*.0f", int(decimals), fraction);
            }
        }
    }
    for (char c : text)
        Digit(c, position);
}

// Grid points are half DigitSize apart, so a glyph is one DigitSize wide and two tall. Position is
// taken by reference and moves right by 1.2 DigitSize, so successive characters march along.
void ZDebugTool::Digit(char character, ZVector2& position) {
    const std::vector<int>& points = Strokes(character);
    auto at = [&](int i) {
        return ZVector2(position.x + float(i % 3) * 0.5f * DigitSize, position.y + float(4 - i / 3) * 0.5f * DigitSize);
    };
    for (size_t i = 1; i < points.size(); ++i)
        Line(at(points[i - 1]), at(points[i]));
    position.x += 1.2f * DigitSize;
}

void ZDebugTool::Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = Format(format, args);
    va_end(args);
    // When the new text would not fit, everything buffered is dropped first, and text longer than
    // TextSize alone is cut to TextSize.
    if (TextBuffer.size() + text.size() > TextSize)
        TextBuffer.clear();
    TextBuffer += text.substr(0, TextSize);
}

// True only on the call that sees the key go from up to down, taken from the high bit of
// GetAsyncKeyState. It must be polled each frame, and every instance keeps its own KeyStates.
bool ZDebugTool::IsTogglePressed(int32_t virtualKey) {
    if (virtualKey < 0 || virtualKey > 255)
        return false;
    const int32_t down = (GetAsyncKeyState(virtualKey) & 0x8000) ? 1 : 0;
    const bool pressed = down && !KeyStates[virtualKey];
    KeyStates[virtualKey] = down;
    return pressed;
}

void ZDebugTool::SetInt(const char* name, int32_t value) {
    // Setting a name again replaces its value rather than adding a line.
    Named[name] = Printed("%d", value);
}

void ZDebugTool::SetFloat(const char* name, float value) {
    Named[name] = Printed("%f", double(value));
}

void ZDebugTool::SetString(const char* name, const char* value) {
    Named[name] = value ? value : "";
}

void ZDebugTool::Draw() {
    ZRenderDevice* device = ZRenderDriver::RenderDevice;
    // Text starts at this fixed rectangle and moves down by LineHeight for each line; each line is
    // cut to 255 characters before conversion.
    RECT line{530, 1, 1024, 25};
    auto drawText = [&](const std::string& text) {
        const std::u16string wide = Win::AnsiToUtf16(text.substr(0, 255));
        RECT rect = line;
        ZelkorFontDrawText(Font, wide.c_str(), 0, 0xFFFFFFFF, &rect, -1);
        line.top += LineHeight;
        line.bottom += LineHeight;
    };
    for (const auto& [name, value] : Named)
        drawText(name + ": " + value);
    // A trailing line end yields no empty last line, while two line ends in a row yield an empty
    // one.
    for (size_t start = 0; start < TextBuffer.size();) {
        size_t end = TextBuffer.find('\n', start);
        if (end == std::string::npos)
            end = TextBuffer.size();
        drawText(TextBuffer.substr(start, end - start));
        start = end + 1;
    }
    if (device) {
        ZColorRGB colour(1.0f, 1.0f, 1.0f);
        ZVector3 first, second;
        bool transformed = false;
        // In transformed mode a point's x and z become screen x and y, with zero depth.
        auto screen = [&](const ZVector3& v) { return transformed ? ZVector3(v.x, v.z, 0.0f) : v; };
        auto draw = [&](const ZVector3& a, const ZVector3& b) {
            ZLine3 segment(screen(a), screen(b));
            device->DrawLine(&segment, transformed, colour.ToARGB(), false);
        };
        for (size_t i = 0; i < Length;) {
            // Opcodes are stored as floats and read back by truncation; each case consumes its own
            // operands.
            switch (int32_t(Commands[i++])) {
            case OpTransformed:
                transformed = true;
                break;
            case OpUntransformed:
                transformed = false;
                break;
            case OpColour:
                colour = ZColorRGB(Commands[i], Commands[i + 1], Commands[i + 2]);
                i += 3;
                break;
            case OpNamedColour:
                colour = NamedColours[std::clamp(int32_t(Commands[i++]), 0, int32_t(std::size(NamedColours)) - 1)];
                break;
            case OpFirst:
            case OpSecond:
                (int32_t(Commands[i - 1]) == OpFirst ? first : second) =
                    ZVector3(Commands[i], Commands[i + 1], Commands[i + 2]);
                i += 3;
                break;
            case OpPoint:
                // A point is drawn as a cross of two diagonals, 0.2 across in x and z.
                draw(first - ZVector3(0.1f, 0.0f, 0.1f), first + ZVector3(0.1f, 0.0f, 0.1f));
                draw(first + ZVector3(-0.1f, 0.0f, 0.1f), first + ZVector3(0.1f, 0.0f, -0.1f));
                break;
            case OpLine:
                draw(first, second);
                break;
            default:
                break;
            }
        }
    }
    // Below StreamWrap the stream and text stay, so they are drawn again on every Draw until
    // cleared.
    if (Length > StreamWrap)
        Clear();
}

// Writes one line as a standalone shape, with its colour as the diffuse colour.
void ZDebugTool::FWriteLineVrml(std::FILE* file, const ZVector3& a, const ZVector3& b, uint32_t colour) {
    const ZColorRGB c = ColourOf(colour);
    std::fprintf(file, "Shape {\nappearance Appearance {\nmaterial Material { diffuseColor %3.4f %3.4f %3.4f }\n}\n",
                 double(c.r), double(c.g), double(c.b));
    std::fprintf(file,
                 "geometry IndexedLineSet {\ncoord Coordinate { point [ %3.4f %3.4f %3.4f, %3.4f %3.4f %3.4f] }\n"
                 "coordIndex [ 0, 1, -1 ]\n}\n}\n",
                 double(a.x), double(a.y), double(a.z), double(b.x), double(b.y), double(b.z));
}

namespace {

// Opens a group with an emissive colour and its point list, which the caller must close.
void WriteHead(std::FILE* file, uint32_t colour) {
    const ZColorRGB c = ColourOf(colour);
    std::fprintf(file, "Separator { # PRECT\nMaterial { emissiveColor %3.4f %3.4f %3.4f }\n", double(c.r), double(c.g),
                 double(c.b));
    std::fprintf(file, "Coordinate3 {\npoint [\n");
}

// Points are separated by commas, with `between` after every fourth point and `after` after the
// last. For 8 points, `between` follows the fourth and `after` the eighth.
void WritePoints(std::FILE* file, const ZVector3* p, int count, const char* between, const char* after) {
    for (int i = 0; i < count; ++i)
        std::fprintf(file, "%3.4f %3.4f %3.4f%s", double(p[i].x), double(p[i].y), double(p[i].z),
                     i + 1 == count ? after : (i % 4 == 3 ? between : ", "));
}

} // namespace

// Points 0 to 3 form the face at min z and 4 to 7 the face at max z; the six faces are quads
// indexed into them.
void ZDebugTool::FWriteAABBVrml(std::FILE* file, const ZVector3& min, const ZVector3& max, uint32_t colour) {
    WriteHead(file, colour);
    const ZVector3 p[8] = {{min.x, min.y, min.z}, {max.x, min.y, min.z}, {max.x, max.y, min.z}, {min.x, max.y, min.z},
                           {min.x, min.y, max.z}, {max.x, min.y, max.z}, {max.x, max.y, max.z}, {min.x, max.y, max.z}};
    WritePoints(file, p, 8, ",\n", "\n]\n}\n");
    std::fprintf(file, "IndexedFaceSet {\ncoordIndex [\n3, 2, 1, 0, -1,\n 4, 5, 6, 7, -1,\n 2, 6, 5, 1, -1,\n"
                       " 0, 4, 7, 3, -1,\n 2, 3, 7, 6, -1,\n 0, 1, 5, 4, -1\n]\n}\n}\n\n");
}

void ZDebugTool::FWriteVrml(std::FILE* file, const ZRect& rect, uint32_t colour) {
    WriteHead(file, colour);
    // The rectangle lies in the y = 0 plane, with left and right as x and top and bottom as z.
    std::fprintf(file, "%3.4f 0.0 %3.4f, %3.4f 0.0 %3.4f, %3.4f 0.0 %3.4f, %3.4f 0.0 %3.4f\n]\n}\n", double(rect.left),
                 double(rect.top), double(rect.right), double(rect.top), double(rect.right), double(rect.bottom),
                 double(rect.left), double(rect.bottom));
    // The same quad is written with both windings, so it shows from either side.
    std::fprintf(file, "IndexedFaceSet {\ncoordIndex [\n0, 1, 2, 3, -1,\n 3, 2, 1, 0, -1\n]\n}\n}\n\n");
}

void ZDebugTool::FWriteVrml(std::FILE* file, const ZMatrix4& viewProjection) {
    ZVector3 c[8];
    FrustumCorners(viewProjection, c);
    // The frustum uses a fixed emissive colour, and its points come from FrustumCorners in the
    // same order used for drawing.
    std::fprintf(file, "Separator { # frustum\nMaterial { emissiveColor 0.1 0.3 0.3 }\nCoordinate3 {\npoint [\n");
    WritePoints(file, c, 8, ",", "\n]\n}\n");
    std::fprintf(file, "IndexedFaceSet {\ncoordIndex [\n  3, 2, 1, 0, -1,\n  4, 5, 6, 7, -1,\n  0, 1, 5, 4, -1,\n"
                       "  1, 2, 6, 5, -1,\n  2, 3, 7, 6, -1,\n, 0, 4, 7, 3, -1\n]\n}\n}\n\n");
}
