#pragma once
// The log console's page: a finger dragged over it scrolls the lines, one row per row height.
#include "engine/debug/LogConsole.h"
#include "engine/ui/Selectable.h"

namespace engine {

class LogConsoleScroller final : public Selectable {
public:
    LogConsole* console() const { return m_console.Get(); }

    void OnPointerDown(const Vec2& screenPoint) override;
    void OnPointerDrag(const Vec2& screenPoint) override;
    void OnPointerClick(const Vec2& /*screenPoint*/) override {}

    static void Reflect(TypeBuilder<LogConsoleScroller>& t);

private:
    // Screen pixels of one row: the row height in canvas units times the canvas scale.
    float RowPixels() const;

    Ref<LogConsole> m_console;
    float m_rowHeight = 40;  // canvas units
    float m_pressY = 0;      // screen y where the rows last moved by whole lines
};

}  // namespace engine
