/*
 * Turns the vertical movement of a finger into whole-row scrolling of the log console. A press
 * sets the start height; a drag spends the distance that makes full rows and leaves the rest for
 * the next event.
 */
#include "engine/debug/LogConsoleScroller.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LogConsoleScroller::Reflect(TypeBuilder<LogConsoleScroller>& t) {
    t.Base<Selectable>()
        .Field("m_console", &LogConsoleScroller::m_console)
        .Field("m_rowHeight", &LogConsoleScroller::m_rowHeight);
}

float LogConsoleScroller::RowPixels() const {
    const auto* rect = GetComponent<RectTransform>();
    const Canvas* root = rect ? rect->rootCanvas() : nullptr;
    const float scale = root ? root->scaleFactor() : 1.0f;
    // The floor of one pixel keeps the divisor in OnPointerDrag above zero.
    return std::max(1.0f, m_rowHeight * scale);
}

void LogConsoleScroller::OnPointerDown(const Vec2& screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    m_pressY = screenPoint.y;
}

void LogConsoleScroller::OnPointerDrag(const Vec2& screenPoint) {
    LogConsole* log = m_console.Get();
    if (!log) return;
    // Screen y grows upwards: pulling the lines down brings older ones in from the top.
    const float rows = (m_pressY - screenPoint.y) / RowPixels();
    const int whole = static_cast<int>(rows);
    if (whole == 0) return;
    log->Scroll(whole);
    // The start moves only by the rows used: 90 pixels at 40 per row scroll 2 and leave 10.
    m_pressY -= static_cast<float>(whole) * RowPixels();
}

}  // namespace engine
