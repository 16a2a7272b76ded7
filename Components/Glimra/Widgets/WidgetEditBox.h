// The toolkit's single-line text inputs: the edit box, and the IME edit box, which adds the input method's
// composition and the input-language indicator. Characters, composed ones included, arrive as WM_CHAR messages
// from the window layer's text input.
#pragma once

#include "Components/Glimra/Widgets/WidgetControl.h"
#include "Components/Glimra/Widgets/WidgetUniBuffer.h"

#include "Platform/Win/User/Ime.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CWidgetEditBox : public CWidgetControl {
public:
    explicit CWidgetEditBox(CWidgetDialog* dialog);

    void Render(IDirect3DDevice9* device, float elapsedTime) override;
    // Character messages: always handled while enabled and visible.
    bool MsgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleKeyboard(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool HandleMouse(UINT message, POINT point, WPARAM wParam, LPARAM lParam) override;
    bool CanHaveFocus() override { return m_bVisible && m_bEnabled; }
    void OnFocusIn() override;
    void SetTextColor(D3DCOLOR color) override { m_TextColor = color; }

    // The caret goes to the end; the selection covers everything or nothing.
    void SetText(const char16_t* text, bool selectAll = false);
    const char16_t* GetText() const { return m_Buffer.GetBuffer(); }
    int GetTextLength() const { return m_Buffer.GetTextSize(); }
    int GetCaretPos() const { return m_nCaret; }
    int GetSelectionStart() const { return m_nSelStart; }
    int GetFirstVisible() const { return m_nFirstVisible; }
    bool GetInsertMode() const { return m_bInsertMode; }
    const RECT& GetTextRect() const { return m_rcText; }
    // Whether the text follows the screen scale: the dialog layer's edit-box wrapper keeps that flag.
    bool ScalesText() const;

    // Shared by every edit box: while set no caret is drawn.
    static void SetHideCaret(bool hide) { s_bHideCaret = hide; }

protected:
    void UpdateRects() override;
    // Moves the caret and scrolls the text just enough to keep it in view.
    void PlaceCaret(int index);
    void DeleteSelectionText();
    void CopyToClipboard();
    void PasteFromClipboard();
    void ResetCaretBlink();
    // Types one character over the selection, in insert or overwrite mode.
    void TypeCharacter(char16_t character);
    // The caret position under a dialog-relative x.
    int CaretAt(int x);
    // Moves the caret; without Shift the selection collapses onto it.
    void MoveCaret(int index);
    void DrawText();
    void DrawCaret(int firstX);

    CWidgetUniBuffer m_Buffer;
    int m_nBorder = 1;
    int m_nSpacing = 1;
    RECT m_rcText{};
    std::array<RECT, 9> m_rcRender{};
    double m_dfBlink = 0.0;
    double m_dfLastBlink = 0.0;
    bool m_bCaretOn = true;
    int m_nCaret = 0;
    bool m_bInsertMode = true;
    int m_nSelStart = 0;
    int m_nFirstVisible = 0;
    D3DCOLOR m_TextColor = 0xFF101010;
    D3DCOLOR m_SelTextColor = 0xFFFFFFFF;
    D3DCOLOR m_SelBkColor = 0xFF28325C;
    D3DCOLOR m_CaretColor = 0xFF000000;
    bool m_bMouseDrag = false;

    static inline bool s_bHideCaret = false;
};

// The IME edit box: the system's input method composes through the window layer's composition messages, and the
// box draws the composition at its caret (in pieces as wide as the text rectangle, each further one a line lower;
// clauses highlighted, with its own caret) until the input method commits it as characters; Enter commits it too.
// The indicator beside the text shows the input language. The input method is on only while an IME edit box has
// the focus. The platform draws the candidate and reading windows itself; the box tells it where the composition
// lies.
class CWidgetIMEEditBox : public CWidgetEditBox {
public:
    explicit CWidgetIMEEditBox(CWidgetDialog* dialog);

    void Render(IDirect3DDevice9* device, float elapsedTime) override;
    // The composition messages, and Enter, which commits a composition; other messages as the edit box.
    bool MsgProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The window's default input context again: the input method is on.
    void OnFocusIn() override;
    // The composition is cancelled and the window left without an input context: the input method is off.
    void OnFocusOut() override;
    const RECT& GetIndicatorRect() const { return m_rcIndicator; }
    const char16_t* GetComposition() const { return m_Composition.GetBuffer(); }
    int GetCompositionCaret() const { return m_nCompositionCaret; }

    // Device creation: keeps the window's default input context and turns the input method off unless an IME edit
    // box has the focus.
    static void StaticOnCreateDevice();

protected:
    // The edit box's rectangles in the width left of the indicator.
    void UpdateRects() override;
    void RenderIndicator(float elapsedTime);
    void RenderComposition();
    // The end of the composition's piece that starts at `begin`, drawn from x `left` to the text rectangle's right.
    int CompositionPieceEnd(int begin, int left);
    // One piece from its top-left point: its background (when shown), its text, its clauses and the caret in it.
    void RenderCompositionPiece(int begin, int end, POINT at, bool windowShown);
    // Tells the platform where its candidate window goes: by the composition's first piece.
    void PlaceCandidateWindow();
    // Takes the composition from the window layer, cut back to what the text can still take.
    void ReadComposition();
    // Types the composition at the caret and ends it.
    void CommitComposition();
    void EndComposition();

    D3DCOLOR m_IndicatorEngColor = 0xFF000000;
    D3DCOLOR m_IndicatorImeColor = 0xFFFFFFFF;
    D3DCOLOR m_CompTextColor = 0xFFC8C8FF;
    D3DCOLOR m_CompWindowColor = 0xC6000000;
    D3DCOLOR m_CompCaretColor = 0xFFFFFFFF;
    D3DCOLOR m_CompTargetColor = 0xFFFFFFFF;
    D3DCOLOR m_CompTargetBkColor = 0xFF969696;
    D3DCOLOR m_CompOtherColor = 0xFFFFFF00;
    D3DCOLOR m_CompOtherBkColor = 0xFF969696;
    int m_nIndicatorWidth = 0;
    RECT m_rcIndicator{};
    CWidgetUniBuffer m_Composition{this};
    std::vector<BYTE> m_CompositionAttributes;
    int m_nCompositionCaret = 0;
    // The composition's first piece (at the caret, empty, while nothing is composed), and the window rectangle the
    // platform was last told for its candidate window.
    RECT m_rcCompositionFirst{};
    std::optional<RECT> m_rcCandidateTold;

    // The window's default input context, kept at device creation; null without IME support.
    static inline HIMC s_hImcDefault = nullptr;
};
