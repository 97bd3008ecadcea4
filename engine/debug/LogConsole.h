#pragma once
// The in-game log console of development builds: keeps the last lines of the engine log (a few
// hundred), and while open shows the newest that fit in its rows, coloured by level. The view
// scrolls back by drags (LogConsoleScroller) and the mouse wheel; 0 follows new lines.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Log.h"

namespace engine {

template <class T>
class TypeBuilder;
class GameObject;
class Text;

class LogConsole final : public Component, private LogListener {
public:
    static constexpr int kDefaultCapacity = 300;
    // Longer lines are cut for the rows (the log keeps them whole).
    static constexpr size_t kMaxRowCharacters = 160;

    // The first live console, or null.
    static LogConsole* current();

    bool isOpen() const;
    void Open();
    void Close();
    void Toggle();
    // Forgets the kept lines.
    void Clear();

    // Lines kept, oldest first (a copy: lines may arrive from other threads).
    std::vector<LogLine> Lines() const;
    size_t lineCount() const;
    int capacity() const { return m_capacity; }
    void SetCapacity(int capacity);

    // How many lines back from the newest the view stands; held within what there is to see.
    int scrollOffset() const;
    // Positive: towards older lines.
    void Scroll(int lines);
    // What the rows show now, top to bottom (for tests and tools).
    std::vector<std::string> VisibleRows() const;
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    const Color& ColorOf(LogLevel level) const;

    static void Reflect(TypeBuilder<LogConsole>& t);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnLogLine(LogLevel level, std::string_view text) override;
    int MaxOffsetLocked() const;
    void RefreshRows();

    Ref<GameObject> m_panel;
    std::vector<Ref<Text>> m_rows;
    int m_capacity = kDefaultCapacity;
    float m_wheelLines = 3;
    Color m_infoColor{0.92f, 0.92f, 0.92f, 1};
    Color m_warningColor{1.0f, 0.84f, 0.31f, 1};
    Color m_errorColor{1.0f, 0.43f, 0.43f, 1};
    Color m_exceptionColor{1.0f, 0.5f, 0.8f, 1};

    mutable std::mutex m_mutex;  // guards the lines, the offset and the dirty flag
    std::deque<LogLine> m_lines;
    int m_scroll = 0;
    bool m_dirty = true;
    bool m_listening = false;
};

}  // namespace engine
