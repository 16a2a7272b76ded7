// Debugging output gathered during a frame and drawn over the scene: points, lines, rectangles, boxes, view
// frustums and numbers as coloured lines in the world or on the screen, a block of printf-style text and a list of
// named variables; the same shapes as VRML text for viewing outside the game; an edge-triggered key test. Shapes
// are recorded as commands in one preallocated float stream and drawn by Render. Main thread only.
#pragma once

#include "Zelkor/core/maths/ZColorRGB.h"
#include "Zelkor/core/maths/ZMatrix4.h"
#include "Zelkor/core/maths/ZRect.h"
#include "Zelkor/core/maths/ZVector2.h"
#include "Zelkor/core/maths/ZVector3.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ZDebugTool {
public:
    enum ZColorEnum : int32_t {
        Red,
        Green,
        Blue,
        Cyan,
        Magenta,
        Yellow,
        Black,
        White,
        DarkGrey,
        Grey,
        LightGrey,
    };
    // The opcodes of the command stream.
    enum Opcode : int32_t {
        OpTransformed,
        OpUntransformed,
        OpColour,
        OpNamedColour,
        OpFirst,
        OpSecond,
        OpPoint,
        OpLine
    };

    static constexpr size_t StreamSize = 1000100;
    // A command appended past this length starts the stream over.
    static constexpr size_t StreamWrap = 999985;
    static constexpr size_t TextSize = 40000;

    // The immediate instance, or the cached one after Cached(true); both made on first use.
    static ZDebugTool& GetInstance();
    static void Destroy();
    static void Cached(bool cached);
    // Draws the immediate instance's content, then the cached one's.
    static void Render();
    // Empties the immediate instance when there is one (the frame's shapes and text); the cached one keeps its own.
    static void ClearImmediate();

    void Clear();
    void SetTransformedMode() { Append({float(OpTransformed)}); }
    void SetUntransformedMode() { Append({float(OpUntransformed)}); }

    void Point(const ZVector2& p) { Point(Ground(p)); }
    void Point(const ZVector3& p);
    void Point(const ZVector3& p, ZColorEnum colour) {
        Colour(colour);
        Point(p);
    }
    void Point(const ZVector3& p, const ZColorRGB& colour) {
        Colour(colour);
        Point(p);
    }
    void Line(const ZVector2& a, const ZVector2& b) { Line(Ground(a), Ground(b)); }
    void Line(const ZVector3& a, const ZVector3& b);
    void Line(const ZVector3& a, const ZVector3& b, ZColorEnum colour) {
        Colour(colour);
        Line(a, b);
    }
    void Line(const ZVector3& a, const ZVector3& b, const ZColorRGB& colour) {
        Colour(colour);
        Line(a, b);
    }
    void Line(const ZVector2& a, const ZVector2& b, ZColorEnum colour) {
        Colour(colour);
        Line(a, b);
    }
    void Line(const ZVector2& a, const ZVector2& b, const ZColorRGB& colour) {
        Colour(colour);
        Line(a, b);
    }
    void Rect(const ZVector2& min, const ZVector2& max);
    void Rect(const ZVector2& min, const ZVector2& max, ZColorEnum colour) {
        Colour(colour);
        Rect(min, max);
    }
    void Rect(const ZVector2& min, const ZVector2& max, const ZColorRGB& colour) {
        Colour(colour);
        Rect(min, max);
    }
    void AABB(const ZVector3& min, const ZVector3& max);
    void AABB(const ZVector3& min, const ZVector3& max, ZColorEnum colour) {
        Colour(colour);
        AABB(min, max);
    }
    void AABB(const ZVector3& min, const ZVector3& max, const ZColorRGB& colour) {
        Colour(colour);
        AABB(min, max);
    }
    // The frustum of a view-projection matrix (row vectors, depth 0..1): its edges and side-plane markers.
    void Frustum(const ZMatrix4& viewProjection);
    // The frustum's footprint on the scene's terrain.
    void ProjFrustum(const ZMatrix4& viewProjection);
    // The value as stroked digits at the position, with the fraction to that many decimals.
    void Number(double value, int32_t decimals, ZVector2 position);
    void Number(double value, int32_t decimals, ZVector2 position, ZColorEnum colour) {
        Colour(colour);
        Number(value, decimals, position);
    }

    // Appends formatted text (8-bit, printf rules); a full text buffer is emptied first.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // True once per press: the key is down now and was not at the previous test.
    bool IsTogglePressed(int32_t virtualKey);
    void SetInt(const char* name, int32_t value);
    void SetFloat(const char* name, float value);
    void SetString(const char* name, const char* value);

    static void FWriteLineVrml(std::FILE* file, const ZVector3& a, const ZVector3& b, uint32_t colour);
    static void FWriteAABBVrml(std::FILE* file, const ZVector3& min, const ZVector3& max, uint32_t colour);
    static void FWriteVrml(std::FILE* file, const ZRect& rect, uint32_t colour);
    static void FWriteVrml(std::FILE* file, const ZMatrix4& viewProjection);

    // The eight world corners of a view-projection's clip box: near (x, y of -1 and 1) then far, in the order
    // (-1,-1), (1,-1), (1,1), (-1,1).
    static void FrustumCorners(const ZMatrix4& viewProjection, ZVector3 corners[8]);

    // What the stream and the text hold, for tests and the drawing.
    const std::vector<float>& Stream() const { return Commands; }
    size_t StreamLength() const { return Length; }
    const std::string& Text() const { return TextBuffer; }
    const std::map<std::string, std::string>& Variables() const { return Named; }
    void SetDigitSize(float size) { DigitSize = size; }

    ZDebugTool();

private:
    static ZVector3 Ground(const ZVector2& p) { return {p.x, 0.0f, p.y}; }
    void Colour(ZColorEnum colour) { Append({float(OpNamedColour), float(colour)}); }
    void Colour(const ZColorRGB& colour) { Append({float(OpColour), colour.r, colour.g, colour.b}); }
    void Append(std::initializer_list<float> command);
    void Digit(char character, ZVector2& position);
    void Draw();

    std::vector<float> Commands;
    size_t Length = 0;
    int32_t KeyStates[256] = {};
    float DigitSize = 8.0f;
    int32_t Font = -1;
    int32_t LineHeight = 16;
    std::string TextBuffer;
    std::map<std::string, std::string> Named;
};
