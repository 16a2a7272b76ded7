// Edit-box text within its limit, measured with the font's caret positions.
#include "Components/Glimra/Widgets/WidgetUniBuffer.h"

#include "Components/Glimra/Dialogs/ZDxDialog.h"
#include "Components/Glimra/Widgets/WidgetEditBox.h"

#include <algorithm>

namespace {

// UTF-16 high surrogates are U+D800 to U+DBFF, and low surrogates U+DC00 to U+DFFF.
bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit < 0xDC00;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit < 0xE000;
}

bool IsWhiteSpace(char16_t unit) {
    // 0x3000 is the ideographic space; it counts as white space for word stops along with the
    // ASCII space, tab, CR and LF.
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n' || unit == 0x3000;
}

int Length(const char16_t* text) {
    // Length up to the terminator; the pointer must not be null.
    return static_cast<int>(std::u16string_view(text).size());
}

} // namespace

// m_nBufferSize only tracks a capacity against the limit; the string grows on its own. A request
// of at least twice the current size takes twice the request, and anything else doubles. Example:
// at 256, a request of 1000 gives 2000, while 300 or -1 gives 512. The result is capped at the
// limit, and Grow fails only once the limit is already reached.
bool CWidgetUniBuffer::Grow(int request) {
    if (m_nBufferSize == kWidgetMaxEditBoxLength)
        return false;
    const int doubled = m_nBufferSize != 0 ? m_nBufferSize * 2 : 256;
    const int size = request >= m_nBufferSize * 2 ? request * 2 : doubled;
    m_nBufferSize = std::min(size, kWidgetMaxEditBoxLength);
    return true;
}

bool CWidgetUniBuffer::InsertChar(int index, char16_t character) {
    // The new unit plus the terminator must stay below the limit.
    if (index < 0 || index > GetTextSize() || GetTextSize() + 1 >= kWidgetMaxEditBoxLength)
        return false;
    if (GetTextSize() + 1 >= m_nBufferSize && !Grow(-1))
        return false;
    m_Text.insert(m_Text.begin() + index, character);
    m_bAnalyseRequired = true;
    return true;
}

bool CWidgetUniBuffer::RemoveChar(int index) {
    if (m_Text.empty() || index < 0 || index >= GetTextSize())
        return false;
    // NextCharPos makes the removal cover both units of a surrogate pair.
    Erase(index, NextCharPos(index));
    return true;
}

bool CWidgetUniBuffer::InsertString(int index, const char16_t* text, int count) {
    if (!text || index < 0 || index > GetTextSize())
        return false;
    if (count < 0)
        count = Length(text);
    if (GetTextSize() + count >= kWidgetMaxEditBoxLength)
        return false;
    // One Grow call is enough here. Either the request is doubled or the doubled size already
    // exceeds it, and the limit check above keeps the capped size large enough.
    if (GetTextSize() + count + 1 > m_nBufferSize && !Grow(GetTextSize() + count + 1))
        return false;
    m_Text.insert(static_cast<size_t>(index), text, static_cast<size_t>(count));
    m_bAnalyseRequired = true;
    return true;
}

bool CWidgetUniBuffer::SetText(const char16_t* text) {
    // A null text counts as empty; the +1 is the terminator.
    const int required = (text ? Length(text) : 0) + 1;
    if (required >= kWidgetMaxEditBoxLength)
        return false;
    while (m_nBufferSize < required)
        if (!Grow(-1))
            return false;
    m_Text = text ? text : u"";
    m_bAnalyseRequired = true;
    return true;
}

void CWidgetUniBuffer::Erase(int first, int last) {
    // Clamping both ends turns an out-of-range or reversed span into a smaller or empty erase
    // instead of an exception. Example: first 5, last 2 removes nothing.
    first = std::clamp(first, 0, GetTextSize());
    last = std::clamp(last, first, GetTextSize());
    m_Text.erase(static_cast<size_t>(first), static_cast<size_t>(last - first));
    m_bAnalyseRequired = true;
}

void CWidgetUniBuffer::Clear() {
    m_Text.clear();
    m_bAnalyseRequired = true;
}

void CWidgetUniBuffer::SetFontNode(const WidgetFontNode* font) {
    m_pFontNode = font;
}

// Positions are cached until the text changes or a different font is set. After a failed
// measurement m_bAnalyseRequired stays set, so the next call tries again.
bool CWidgetUniBuffer::Measure() {
    ID3DXFont* font = m_pFontNode ? m_pFontNode->pFont : nullptr;
    if (!font)
        return false;
    if (!m_bAnalyseRequired && font == m_pMeasuredFont)
        return true;
    m_Positions.assign(m_Text.size() + 1, 0);
    if (FAILED(font->GetCaretPositions(m_Text.c_str(), GetTextSize(), m_Positions.data())))
        return false;
    m_pMeasuredFont = font;
    m_bAnalyseRequired = false;
    return true;
}

float CWidgetUniBuffer::ScaleX() const {
    if (!m_pOwner || !m_pOwner->ScalesText())
        return 1.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    ZDxDialog::GetScreenScale(scaleX, scaleY);
    // A scale that is not positive falls back to 1, which keeps XtoCP from dividing by zero.
    return scaleX > 0.0f ? scaleX : 1.0f;
}

HRESULT CWidgetUniBuffer::CPtoX(int index, bool trailing, int* x) {
    *x = 0;
    if (!Measure())
        return E_FAIL;
    index = std::clamp(index, 0, GetTextSize());
    // For a trailing edge this reads the position after the whole character, which is past both
    // units of a surrogate pair. Example: a font x of 40 at scale 1.5 gives 60.
    const int fontX = m_Positions[static_cast<size_t>(trailing ? NextCharPos(index) : index)];
    *x = static_cast<int>(static_cast<float>(fontX) * ScaleX() + 0.5f);
    return S_OK;
}

HRESULT CWidgetUniBuffer::XtoCP(int x, int* index, bool* trailing) {
    *index = 0;
    *trailing = false;
    if (!Measure())
        return E_FAIL;
    // Turns the screen x back into the font's units before comparing it with the cached positions.
    x = static_cast<int>(static_cast<float>(x) / ScaleX() + 0.5f);
    if (x < m_Positions.front())
        return S_OK;
    for (int i = 0; i < GetTextSize(); i = NextCharPos(i)) {
        const int lead = m_Positions[static_cast<size_t>(i)];
        const int trail = m_Positions[static_cast<size_t>(NextCharPos(i))];
        if (x < trail) {
            *index = i;
            *trailing = (x - lead) * 2 >= trail - lead;
            return S_OK;
        }
    }
    *index = GetTextSize();
    *trailing = true;
    return S_OK;
}

int CWidgetUniBuffer::PrevCharPos(int index) const {
    if (index <= 0)
        return 0;
    index = std::min(index, GetTextSize()) - 1;
    // Steps back over both units when the index lands just after a complete surrogate pair.
    if (index > 0 && IsLowSurrogate(m_Text[static_cast<size_t>(index)]) &&
        IsHighSurrogate(m_Text[static_cast<size_t>(index - 1)]))
        --index;
    return index;
}

int CWidgetUniBuffer::NextCharPos(int index) const {
    if (index >= GetTextSize())
        return GetTextSize();
    index = std::max(index, 0);
    if (index + 1 < GetTextSize() && IsHighSurrogate(m_Text[static_cast<size_t>(index)]) &&
        IsLowSurrogate(m_Text[static_cast<size_t>(index + 1)]))
        return index + 2;
    return index + 1;
}

bool CWidgetUniBuffer::IsWordStart(int index) const {
    // Reads index and index-1, so the index must be between 1 and length-1. Both word searches
    // keep to that range.
    return !IsWhiteSpace(m_Text[static_cast<size_t>(index)]) && IsWhiteSpace(m_Text[static_cast<size_t>(index - 1)]);
}

int CWidgetUniBuffer::PrevWordPos(int index) const {
    // Starts one before index, so a caret that already sits at a word start moves to the previous
    // word.
    for (int i = std::min(index, GetTextSize()) - 1; i > 0; --i)
        if (IsWordStart(i))
            return i;
    return 0;
}

int CWidgetUniBuffer::NextWordPos(int index) const {
    for (int i = std::max(index, 0) + 1; i < GetTextSize(); ++i)
        if (IsWordStart(i))
            return i;
    return GetTextSize();
}
