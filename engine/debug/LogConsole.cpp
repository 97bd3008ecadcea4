/*
 * Collects log lines into a bounded list and shows a section of them in a fixed set of text rows.
 * New lines and scrolling only mark the view dirty; RefreshRows, called from Open and from Update
 * while the panel is open, then writes the rows. m_scroll counts lines back from the newest, so 0
 * follows the log. m_mutex guards the lines, the offset and the dirty flag, so a line can arrive
 * from another thread while the rows are written.
 */
#include "engine/debug/LogConsole.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/platform/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

LiveList<LogConsole>& Consoles() {
    static LiveList<LogConsole> list;
    return list;
}

}  // namespace

LogConsole* LogConsole::current() {
    const auto& items = Consoles().items();
    return items.empty() ? nullptr : items.front();
}

void LogConsole::Reflect(TypeBuilder<LogConsole>& t) {
    t.Field("m_panel", &LogConsole::m_panel)
        .Field("m_rows", &LogConsole::m_rows)
        .Field("m_capacity", &LogConsole::m_capacity)
        .Field("m_wheelLines", &LogConsole::m_wheelLines)
        .Field("m_infoColor", &LogConsole::m_infoColor)
        .Field("m_warningColor", &LogConsole::m_warningColor)
        .Field("m_errorColor", &LogConsole::m_errorColor)
        .Field("m_exceptionColor", &LogConsole::m_exceptionColor)
        .Method("Open", &LogConsole::Open)
        .Method("Close", &LogConsole::Close)
        .Method("Toggle", &LogConsole::Toggle)
        .Method("Clear", &LogConsole::Clear);
}

void LogConsole::Awake() {
    // Runs the field through the clamp before the listener is added, so the first line already
    // meets a valid capacity.
    SetCapacity(m_capacity);
    Consoles().Add(this);
    // Lines are kept while the console is closed too, so opening it shows what happened.
    Log::AddListener(this);
    m_listening = true;
    if (GameObject* panel = m_panel.Get()) panel->SetActive(false);
}

void LogConsole::OnDestroy() {
    // m_listening keeps this from removing a listener that Awake never added.
    if (m_listening) Log::RemoveListener(this);
    m_listening = false;
    Consoles().Remove(this);
}

void LogConsole::SetCapacity(int capacity) {
    std::lock_guard lock(m_mutex);
    m_capacity = std::clamp(capacity, 1, 100000);
    while (static_cast<int>(m_lines.size()) > m_capacity) m_lines.pop_front();
    // Fewer lines allow a smaller offset, so the old one could point past the oldest line left.
    m_scroll = std::min(m_scroll, MaxOffsetLocked());
    m_dirty = true;
}

void LogConsole::OnLogLine(LogLevel level, std::string_view text) {
    // Debug chatter (asked for with --verbose) would push everything else out.
    if (level == LogLevel::Debug) return;
    std::lock_guard lock(m_mutex);
    m_lines.push_back({level, std::string(text)});
    // One line in, at most one out, since SetCapacity already keeps the list within the limit. A
    // new line turns offset 3 into 4, while offset 0 stays and follows the newest.
    if (static_cast<int>(m_lines.size()) > m_capacity) m_lines.pop_front();
    // A view scrolled back stays on the lines it shows.
    if (m_scroll > 0) m_scroll = std::min(m_scroll + 1, MaxOffsetLocked());
    m_dirty = true;
}

bool LogConsole::isOpen() const {
    const GameObject* panel = m_panel.Get();
    return panel && panel->activeSelf();
}

void LogConsole::Open() {
    GameObject* panel = m_panel.Get();
    if (!panel) {
        Log::Warning("[LogConsole] No panel to show the log in");
        return;
    }
    {
        // The lock ends with this block because RefreshRows takes m_mutex itself.
        std::lock_guard lock(m_mutex);
        m_scroll = 0;
        m_dirty = true;
    }
    panel->SetActive(true);
    RefreshRows();
}

void LogConsole::Close() {
    if (GameObject* panel = m_panel.Get()) panel->SetActive(false);
}

void LogConsole::Toggle() {
    if (isOpen())
        Close();
    else
        Open();
}

void LogConsole::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
    m_scroll = 0;
    m_dirty = true;
}

std::vector<LogLine> LogConsole::Lines() const {
    std::lock_guard lock(m_mutex);
    // A copy made under the lock, so the caller can go through it while new lines arrive.
    return {m_lines.begin(), m_lines.end()};
}

size_t LogConsole::lineCount() const {
    std::lock_guard lock(m_mutex);
    return m_lines.size();
}

// The caller must hold m_mutex. 100 lines in 10 rows allow offsets up to 90; when all lines fit,
// the result is 0.
int LogConsole::MaxOffsetLocked() const {
    return std::max(0, static_cast<int>(m_lines.size()) - static_cast<int>(m_rows.size()));
}

int LogConsole::scrollOffset() const {
    std::lock_guard lock(m_mutex);
    return m_scroll;
}

void LogConsole::Scroll(int lines) {
    std::lock_guard lock(m_mutex);
    const int next = std::clamp(m_scroll + lines, 0, MaxOffsetLocked());
    if (next == m_scroll) return;
    m_scroll = next;
    m_dirty = true;
}

const Color& LogConsole::ColorOf(LogLevel level) const {
    switch (level) {
        case LogLevel::Debug:
        case LogLevel::Info:
            return m_infoColor;
        case LogLevel::Warning:
            return m_warningColor;
        case LogLevel::Error:
            return m_errorColor;
        case LogLevel::Exception:
            return m_exceptionColor;
    }
    return m_infoColor;
}

// Reads back what the rows hold now and leaves out those without a Text, so an index here may
// differ from the one in m_rows.
std::vector<std::string> LogConsole::VisibleRows() const {
    std::vector<std::string> rows;
    for (const Ref<Text>& row : m_rows)
        if (const Text* text = row.Get()) rows.push_back(text->text());
    return rows;
}

void LogConsole::Update() {
    if (!isOpen()) return;
    if (Engine::Exists()) {
        // Away from the user (positive) goes back in time.
        const float wheel = Engine::Get().input().mouseScrollDelta();
        if (std::abs(wheel) > 1e-6f) Scroll(static_cast<int>(std::lround(wheel * m_wheelLines)));
    }
    // Runs without any scrolling too, to pick up lines that OnLogLine has added since the last
    // frame.
    RefreshRows();
}

void LogConsole::RefreshRows() {
    std::lock_guard lock(m_mutex);
    if (!m_dirty) return;
    m_dirty = false;
    const int rows = static_cast<int>(m_rows.size());
    const int count = static_cast<int>(m_lines.size());
    // The newest shown line sits in the bottom row; with few lines the rows fill from the top.
    const int last = count - 1 - m_scroll;
    // 100 lines, 10 rows and offset 5 give last 94 and first 85. With 3 lines, first is 0 and rows
    // 3 to 9 are cleared; with none, last is -1 and every row is cleared.
    const int first = std::max(0, last - rows + 1);
    for (int r = 0; r < rows; ++r) {
        Text* text = m_rows[static_cast<size_t>(r)].Get();
        if (!text) continue;
        const int index = first + r;
        if (index > last || index < 0) {
            text->SetText({});
            continue;
        }
        const LogLine& line = m_lines[static_cast<size_t>(index)];
        // Keeps only the first line of a longer entry; without a newline, find gives npos and
        // substr takes the whole text.
        std::string shown = line.text.substr(0, line.text.find('\n'));
        // The limit counts bytes, and the three dots come on top of it.
        if (shown.size() > kMaxRowCharacters) {
            // Cut on a character boundary, never inside a UTF-8 sequence.
            size_t cut = kMaxRowCharacters;
            while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;
            shown = shown.substr(0, cut) + "...";
        }
        text->SetText(std::move(shown));
        text->SetColor(ColorOf(line.level));
    }
}

}  // namespace engine
