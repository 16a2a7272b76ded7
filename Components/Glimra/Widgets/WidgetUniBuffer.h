// The text of an edit box: UTF-16 units within a fixed limit, caret positions measured with its font, character
// and word stops. Surrogate pairs are one character: positions between their two units are never stops.
#pragma once

#include "Components/Glimra/Widgets/WidgetResourceManager.h"

#include <string>
#include <vector>

// Units an edit box's text may take, its terminator included.
constexpr int kWidgetMaxEditBoxLength = 0xFFFF;

class CWidgetEditBox;

class CWidgetUniBuffer {
public:
    // The owning edit box decides whether positions follow the screen scale.
    explicit CWidgetUniBuffer(const CWidgetEditBox* owner = nullptr) : m_pOwner(owner) {}

    int GetBufferSize() const { return m_nBufferSize; }
    int GetTextSize() const { return static_cast<int>(m_Text.size()); }
    const char16_t* GetBuffer() const { return m_Text.c_str(); }
    char16_t operator[](int index) const { return m_Text[static_cast<size_t>(index)]; }

    // Each returns false and leaves the text as it was when the change would pass the limit or the index is outside.
    [[nodiscard]] bool InsertChar(int index, char16_t character);
    [[nodiscard]] bool RemoveChar(int index);
    // Count -1 inserts the whole string.
    [[nodiscard]] bool InsertString(int index, const char16_t* text, int count = -1);
    [[nodiscard]] bool SetText(const char16_t* text);
    // Removes the units from `first` up to `last` (exclusive).
    void Erase(int first, int last);
    void Clear();

    // Measurements follow this font; a change of font or text measures again.
    void SetFontNode(const WidgetFontNode* font);
    // Pixel x of the leading edge of the unit at `index`, or of its character's trailing edge. With scaled text the
    // font's x is multiplied by the horizontal screen scale, rounded.
    [[nodiscard]] HRESULT CPtoX(int index, bool trailing, int* x);
    // The character under pixel x and whether x lies on its trailing half. Left of the text gives (0, leading);
    // right of it (length, trailing). With scaled text x is divided by the screen scale first.
    [[nodiscard]] HRESULT XtoCP(int x, int* index, bool* trailing);

    // Character stops: a surrogate pair is stepped over whole.
    int PrevCharPos(int index) const;
    int NextCharPos(int index) const;
    // Word stops: the first non-white-space character after white space, 0 and the end.
    int PrevWordPos(int index) const;
    int NextWordPos(int index) const;

private:
    [[nodiscard]] bool Grow(int request);
    [[nodiscard]] bool Measure();
    bool IsWordStart(int index) const;
    // The horizontal screen scale when the owner scales its text, else 1.
    float ScaleX() const;

    const CWidgetEditBox* m_pOwner = nullptr;
    std::u16string m_Text;
    int m_nBufferSize = 1;
    const WidgetFontNode* m_pFontNode = nullptr;
    ID3DXFont* m_pMeasuredFont = nullptr;
    bool m_bAnalyseRequired = true;
    // Leading edge of every unit, then the end of the text.
    std::vector<INT> m_Positions;
};
