// Line breaking and placement of text in a rectangle.
#include "Platform/D3DX9/TextLayout.h"

#include "Platform/Win/WideString.h"

#include <algorithm>

namespace d3dx {
namespace {

// One laid-out line: a view into the caller's text, or into the DT_SINGLELINE copy, so it is valid
// only while that text lives. The width is the pen advance up to the last non-blank character, and
// it drives alignment and the bounds.
struct Line {
    std::u32string_view text;
    int width = 0; // without trailing blanks
};

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

class LineBuilder {
public:
    LineBuilder(FontFace& font, uint32_t format) : font_(font), format_(format) {}

    // Pen advance of one character at pen position x.
    int Advance(char32_t c, int x) {
        // With DT_EXPANDTABS, tab stops fall every eight space widths, counted from the line
        // start. For example, with a space of 5 the stop is 40: a tab at x=13 advances 27, and a
        // tab at x=40 advances a full 40. The max(1, …) keeps a zero-width space from making a
        // zero divisor. Without the flag, a tab advances like one space.
        if (c == U'\t') {
            const int space = font_.Advance(U' ');
            if (format_ & DT_EXPANDTABS) {
                const int stop = std::max(1, space * 8);
                return stop - x % stop;
            }
            return space;
        }
        return font_.Advance(c);
    }

    // Trailing blanks are dropped before measuring, so a line broken after spaces aligns by its
    // visible text. Measuring starts at 0 so that tab stops agree with the pen used when glyphs
    // are placed.
    int Width(std::u32string_view text) {
        while (!text.empty() && IsBlank(text.back()))
            text.remove_suffix(1);
        int x = 0;
        for (char32_t c : text)
            x += Advance(c, x);
        return x;
    }

    // Splits one paragraph into lines of at most `limit` pixels, breaking after blanks; with DT_EDITCONTROL a word
    // wider than a line (a long path) is broken where it reaches the line's end, as a multiline edit control wraps
    // it, so that all of it shows.
    void Wrap(std::u32string_view paragraph, int limit, std::vector<Line>& lines) {
        const bool breaksWords = (format_ & DT_EDITCONTROL) != 0;
        // Each pass cuts one line off the front of the paragraph and restarts x at 0 for the rest.
        while (true) {
            size_t end = 0, lastBreak = 0;
            int x = 0;
            bool broke = false;
            for (size_t i = 0; i < paragraph.size(); ++i) {
                // The start of a word that follows a blank is the only place to break without
                // DT_EDITCONTROL.
                if (i > 0 && IsBlank(paragraph[i - 1]) && !IsBlank(paragraph[i]))
                    lastBreak = i;
                x += Advance(paragraph[i], x);
                // Only a non-blank crossing the limit forces a break, so trailing blanks may run
                // past the width. For example, with limit 20, advance 5 and "ab cd": at 'c' x=20,
                // which is not past the limit; at 'd' x=25, so end=3, giving "ab " (width 10) and
                // then "cd". The i>0 test and lastBreak>0 both keep end above 0, so every pass
                // makes progress.
                if (!IsBlank(paragraph[i]) && x > limit && (lastBreak > 0 || (breaksWords && i > 0))) {
                    end = lastBreak > 0 ? lastBreak : i;
                    broke = true;
                    break;
                }
            }
            // No break was needed: the rest fits, or it is one word kept whole. An empty paragraph
            // still yields one empty line.
            if (!broke) {
                lines.push_back({paragraph, Width(paragraph)});
                return;
            }
            const std::u32string_view head = paragraph.substr(0, end);
            lines.push_back({head, Width(head)});
            paragraph.remove_prefix(end);
        }
    }

private:
    FontFace& font_;
    uint32_t format_;
};

} // namespace

std::u32string DecodeUtf16(const char16_t* text, int32_t count) {
    std::u32string out;
    if (!text)
        return out;
    // A negative count means the text ends at its first NUL.
    const size_t length = count < 0 ? Win::WideLength(text) : size_t(count);
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = text[i];
        // A high surrogate followed by a low one combines. For example, D83D DE00 gives 0x10000 +
        // (0x3D<<10) + 0x200 = 0x1F600; the ++i then skips the low unit.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            out.push_back(0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

TextLayout LayoutText(FontFace& font, std::u32string_view text, const RECT& rect, uint32_t format) {
    LineBuilder builder(font, format);
    std::u32string singleLine;
    // CR and LF become spaces in a local copy, so the paragraph loop finds no newline. `text` then
    // views that copy, which outlives `lines`.
    if (format & DT_SINGLELINE) {
        singleLine = std::u32string(text);
        std::replace_if(
            singleLine.begin(), singleLine.end(), [](char32_t c) { return c == U'\n' || c == U'\r'; }, U' ');
        text = singleLine;
    }
    std::vector<Line> lines;
    // An inverted rectangle gives a limit of 0; with DT_WORDBREAK every word then gets its own
    // line.
    const int limit = std::max(0, rect.right - rect.left);
    while (true) {
        const size_t newline = text.find(U'\n');
        std::u32string_view paragraph = text.substr(0, newline);
        // A CR before the LF is dropped, so CRLF counts as one break. A trailing LF still adds a
        // final empty line.
        if (!paragraph.empty() && paragraph.back() == U'\r')
            paragraph.remove_suffix(1);
        if (format & DT_WORDBREAK)
            builder.Wrap(paragraph, limit, lines);
        else
            lines.push_back({paragraph, builder.Width(paragraph)});
        if (newline == std::u32string_view::npos)
            break;
        text.remove_prefix(newline + 1);
    }
    // Empty text yields one empty line. Clearing it makes lineCount and height 0, while "\n" keeps
    // its two empty lines.
    if (lines.size() == 1 && lines[0].text.empty())
        lines.clear();

    TextLayout layout;
    layout.lineCount = int(lines.size());
    const int lineHeight = font.LineHeight();
    const int total = lineHeight * layout.lineCount;
    // With DT_VCENTER, for example, a rectangle from 0 to 100 holding 3 lines of 20 gives total 60
    // and top = 0 + 40/2 = 20. Text taller than the rectangle starts above rect.top.
    int top = rect.top;
    if (format & DT_BOTTOM)
        top = rect.bottom - total;
    else if (format & DT_VCENTER)
        top = rect.top + (rect.bottom - rect.top - total) / 2;
    layout.bounds = {rect.left, top, rect.left, top + total};
    bool first = true;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        int x = rect.left;
        if (format & DT_RIGHT)
            x = rect.right - line.width;
        else if (format & DT_CENTER)
            x = rect.left + (limit - line.width) / 2;
        // The first line always fixes bounds.left and bounds.right, even when empty. Later lines
        // widen the bounds only if they have visible width.
        if (first || line.width > 0) {
            layout.bounds.left = first ? x : std::min<LONG>(layout.bounds.left, x);
            layout.bounds.right = first ? x + line.width : std::max<LONG>(layout.bounds.right, x + line.width);
            first = false;
        }
        const int baseline = top + int(n) * lineHeight + font.Ascent();
        int pen = 0;
        for (char32_t c : line.text) {
            // Blanks and CR get no glyph but still move the pen, which restarts at 0 per line as
            // in Width.
            if (!IsBlank(c) && c != U'\r')
                layout.glyphs.push_back({c, x + pen, baseline});
            pen += builder.Advance(c, pen);
        }
    }
    // For example, with DT_VCENTER, top=20 and total=60 in a rectangle whose top is 0 give 20+60-0
    // = 80.
    layout.height = (format & (DT_BOTTOM | DT_VCENTER)) ? top + total - rect.top : total;
    return layout;
}

std::vector<int> CaretPositions(FontFace& font, std::u32string_view text) {
    // Format 0 means a tab advances as one space here, whatever flags the drawing used.
    LineBuilder builder(font, 0);
    std::vector<int> positions;
    // There is one entry per character plus the end, so empty text yields {0}.
    positions.reserve(text.size() + 1);
    int x = 0;
    for (char32_t c : text) {
        positions.push_back(x);
        x += builder.Advance(c, x);
    }
    positions.push_back(x);
    return positions;
}

} // namespace d3dx
