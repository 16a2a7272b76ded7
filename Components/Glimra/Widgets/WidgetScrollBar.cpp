// Scroll bar: arrows that step, a track that pages and a thumb that is dragged over a range of positions.
#include "Components/Glimra/Framework/Framework.h"
#include "Components/Glimra/Widgets/WidgetDialog.h"
#include "Components/Glimra/Widgets/WidgetLists.h"
#include "Components/Glimra/Widgets/WidgetRect.h"

#include "Platform/Win/User/WinUser.h"

#include <algorithm>

namespace {

// Lower bound, in pixels, on the thumb's height in UpdateThumbRect. It applies even when the
// page-to-range ratio would give a shorter thumb.
constexpr int kMinThumbHeight = 8;
// Seconds an arrow must stay pressed before RepeatArrow takes its first repeated step. After that,
// kRepeatInterval separates the steps. Both are compared with differences of FrameworkGetTime.
constexpr double kFirstRepeatDelay = 0.33;
constexpr double kRepeatInterval = 0.05;

} // namespace

CWidgetScrollBar::CWidgetScrollBar(CWidgetDialog* dialog) : CWidgetControl(dialog) {
    m_Type = WIDGET_CONTROL_SCROLLBAR;
}

// The two arrow buttons are squares as tall as the bar is wide, at its top and bottom, and the
// track fills the space between them. The thumb takes its left and right from the track, and its
// top and bottom from UpdateThumbRect.
void CWidgetScrollBar::UpdateRects() {
    CWidgetControl::UpdateRects();
    const LONG side = WidgetRectWidth(m_rcBoundingBox);
    m_rcUpButton = m_rcBoundingBox;
    m_rcUpButton.bottom = m_rcUpButton.top + side;
    m_rcDownButton = m_rcBoundingBox;
    m_rcDownButton.top = m_rcDownButton.bottom - side;
    m_rcTrack = WidgetRect(m_rcBoundingBox.left, m_rcUpButton.bottom, m_rcBoundingBox.right, m_rcDownButton.top);
    m_rcThumb.left = m_rcTrack.left;
    m_rcThumb.right = m_rcTrack.right;
    UpdateThumbRect();
}

// The thumb's length is in proportion to page / range, and its top maps the position linearly onto
// the track length left over by the thumb. All of this uses integer division. Example: track 200,
// page 10, range 50 gives a thumb of 40; position start+20 gives top = track.top + 20*160/40 =
// track.top + 80. The early return makes range - m_nPageSize positive, so the division below
// cannot be by zero.
void CWidgetScrollBar::UpdateThumbRect() {
    const int range = m_nEnd - m_nStart;
    if (range <= m_nPageSize) {
        m_rcThumb.bottom = m_rcThumb.top;
        m_bShowThumb = false;
        return;
    }
    const int trackHeight = WidgetRectHeight(m_rcTrack);
    const int thumbHeight = std::max(trackHeight * m_nPageSize / range, kMinThumbHeight);
    m_rcThumb.top = m_rcTrack.top + (m_nPosition - m_nStart) * (trackHeight - thumbHeight) / (range - m_nPageSize);
    m_rcThumb.bottom = m_rcThumb.top + thumbHeight;
    m_bShowThumb = true;
}

// Keeps the position within [start, end - page]. When the whole range fits in one page, the
// position is start. Example: start 0, end 50, page 10 and position 45 becomes 40.
void CWidgetScrollBar::Cap() {
    if (m_nPosition < m_nStart || m_nEnd - m_nStart <= m_nPageSize)
        m_nPosition = m_nStart;
    else if (m_nPosition + m_nPageSize > m_nEnd)
        m_nPosition = m_nEnd - m_nPageSize;
}

void CWidgetScrollBar::SetTrackRange(int start, int end) {
    m_nStart = start;
    m_nEnd = end;
    Cap();
    UpdateThumbRect();
}

void CWidgetScrollBar::SetPageSize(int pageSize) {
    m_nPageSize = pageSize;
    Cap();
    UpdateThumbRect();
}

void CWidgetScrollBar::Scroll(int delta) {
    m_nPosition += delta;
    Cap();
    UpdateThumbRect();
}

// Moves the position only as far as needed to bring index into [position, position + page).
// Example: page 10, position 0, index 15 gives position 6. The index is first clamped to 0 through
// end-1.
void CWidgetScrollBar::ShowItem(int index) {
    index = std::clamp(index, 0, std::max(m_nEnd - 1, 0));
    if (m_nPosition > index)
        m_nPosition = index;
    else if (m_nPosition + m_nPageSize <= index)
        m_nPosition = index - m_nPageSize + 1;
    UpdateThumbRect();
}

// Stores the pointer for RepeatArrow, then tests a press in this order: up arrow, down arrow,
// thumb, then the track above or below the thumb. A press that hits none of them returns false.
bool CWidgetScrollBar::HandleMouse(UINT message, POINT point, WPARAM, LPARAM) {
    m_LastMouse = point;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (WidgetPointInRect(m_rcUpButton, point)) {
            CWidgetDialog::CaptureMouse();
            if (m_nPosition > m_nStart)
                --m_nPosition;
            UpdateThumbRect();
            m_Arrow = CLICKED_UP;
            // The time stamp and CLICKED state let Render's RepeatArrow start auto-repeat once the
            // first delay has passed.
            m_dArrowTS = FrameworkGetTime();
            return true;
        }
        if (WidgetPointInRect(m_rcDownButton, point)) {
            CWidgetDialog::CaptureMouse();
            if (m_nPosition + m_nPageSize < m_nEnd)
                ++m_nPosition;
            UpdateThumbRect();
            m_Arrow = CLICKED_DOWN;
            m_dArrowTS = FrameworkGetTime();
            return true;
        }
        if (WidgetPointInRect(m_rcThumb, point)) {
            CWidgetDialog::CaptureMouse();
            s_bDrag = true;
            // Keeps the grab point under the pointer while DragThumb moves the thumb.
            s_nThumbOffsetY = point.y - m_rcThumb.top;
            return true;
        }
        if (m_rcThumb.left <= point.x && point.x < m_rcThumb.right) {
            CWidgetDialog::CaptureMouse();
            if (m_rcTrack.top <= point.y && point.y < m_rcThumb.top) {
                // Paging by one less than the page size leaves one row of the old page in view.
                // Example: page 10 moves 9.
                Scroll(-(m_nPageSize - 1));
                return true;
            }
            if (m_rcThumb.bottom <= point.y && point.y < m_rcTrack.bottom) {
                Scroll(m_nPageSize - 1);
                return true;
            }
        }
        return false;
    case WM_LBUTTONUP:
        s_bDrag = false;
        CWidgetDialog::ReleaseMouse();
        // A dragged thumb is left wherever the pointer put it. Here it snaps back to the rectangle
        // that matches the final position. Clearing m_Arrow stops the repeat in Render.
        UpdateThumbRect();
        m_Arrow = CLEAR;
        return false;
    case WM_MOUSEMOVE:
        if (!s_bDrag)
            return false;
        DragThumb(point);
        return true;
    default:
        return false;
    }
}

// The thumb follows the pointer minus the grab offset and is clamped inside the track. The
// position is then the inverse of UpdateThumbRect's mapping. Adding half a step before the
// truncating division rounds to the nearest position. Example: maxFirstItem 40, maxThumb 160 gives
// a bias of 2, so a thumb offset of 78 gives 80*40/160 = 20.
void CWidgetScrollBar::DragThumb(POINT point) {
    const LONG height = WidgetRectHeight(m_rcThumb);
    m_rcThumb.top = std::clamp<LONG>(point.y - s_nThumbOffsetY, m_rcTrack.top, m_rcTrack.bottom - height);
    m_rcThumb.bottom = m_rcThumb.top + height;
    const int maxFirstItem = m_nEnd - m_nStart - m_nPageSize;
    const int maxThumb = WidgetRectHeight(m_rcTrack) - height;
    // Nothing to scroll, or a thumb that fills the track, leaves the position alone.
    if (maxFirstItem <= 0 || maxThumb <= 0)
        return;
    m_nPosition = m_nStart + (m_rcThumb.top - m_rcTrack.top + maxThumb / (maxFirstItem * 2)) * maxFirstItem / maxThumb;
}

// Steps only while the pointer is still over the arrow that was pressed. CLICKED waits
// kFirstRepeatDelay and then becomes HELD, and HELD steps every kRepeatInterval. With the pointer
// elsewhere the state is kept, so repeating resumes when the pointer comes back.
void CWidgetScrollBar::RepeatArrow() {
    const double now = FrameworkGetTime();
    if (WidgetPointInRect(m_rcUpButton, m_LastMouse)) {
        if (m_Arrow == CLICKED_UP && now - m_dArrowTS > kFirstRepeatDelay) {
            Scroll(-1);
            m_Arrow = HELD_UP;
            m_dArrowTS = now;
        } else if (m_Arrow == HELD_UP && now - m_dArrowTS > kRepeatInterval) {
            Scroll(-1);
            m_dArrowTS = now;
        }
    } else if (WidgetPointInRect(m_rcDownButton, m_LastMouse)) {
        if (m_Arrow == CLICKED_DOWN && now - m_dArrowTS > kFirstRepeatDelay) {
            Scroll(1);
            m_Arrow = HELD_DOWN;
            m_dArrowTS = now;
        } else if (m_Arrow == HELD_DOWN && now - m_dArrowTS > kRepeatInterval) {
            Scroll(1);
            m_dArrowTS = now;
        }
    }
}

void CWidgetScrollBar::Render(IDirect3DDevice9*, float elapsedTime) {
    // Arrow repeat is driven by rendering, so a step can come at most once per frame.
    if (m_Arrow != CLEAR)
        RepeatArrow();

    // Hidden takes precedence, then disabled (which includes a range that fits one page), then
    // mouse-over, then focus.
    UINT state = WIDGET_STATE_NORMAL;
    if (!m_bVisible)
        state = WIDGET_STATE_HIDDEN;
    else if (!m_bEnabled || !m_bShowThumb)
        state = WIDGET_STATE_DISABLED;
    else if (m_bMouseOver)
        state = WIDGET_STATE_MOUSEOVER;
    else if (m_bHasFocus)
        state = WIDGET_STATE_FOCUS;
    constexpr float rate = 0.8f;

    // m_Elements 0 to 3 are drawn as track, up arrow, down arrow and thumb, in that order, so the
    // thumb lies on top of the track.
    const RECT* parts[] = {&m_rcTrack, &m_rcUpButton, &m_rcDownButton, &m_rcThumb};
    for (UINT index = 0; index < 4; ++index) {
        CWidgetElement* element = m_Elements[index].get();
        element->TextureColor.Blend(state, elapsedTime, rate);
        m_pDialog->DrawSprite(element, parts[index]);
    }
}
