#pragma once
// The engine log: five levels, each line exactly as the caller wrote it. Tests capture lines.
// Debug lines (chatter such as every house that grows) are dropped unless someone asked for them:
// the front-ends' --verbose, or a capture made for them.
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Exception };

const char* ToString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// Receives every line as it is written (the in-game log console). Lines may come from any
// thread; a listener must not write to the log itself.
class LogListener {
public:
    virtual ~LogListener() = default;
    virtual void OnLogLine(LogLevel level, std::string_view text) = 0;
};

class Log {
public:
    static void Debug(std::string_view text) {
        if (DebugWanted()) Write(LogLevel::Debug, text);
    }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
    static void Write(LogLevel level, std::string_view text);

    // When false, lines reach only the captures (keeps test output quiet).
    static void SetEchoToStderr(bool echo);
    static bool EchoToStderr();
    // Debug lines reach stderr too (off by default).
    static void SetDebugToStderr(bool echo);
    // Whether a debug line would reach anyone; callers skip building costly texts when not.
    static bool DebugWanted();

    // A listener stays registered until removed; adding one twice lists it once.
    static void AddListener(LogListener* listener);
    static void RemoveListener(LogListener* listener);
};

// The message of a caught exception, for log lines ("unknown exception" when it is not std::exception).
std::string DescribeException(const std::exception_ptr& failure);

// Records every line written while it lives. Captures nest; each sees all lines.
class LogCapture {
public:
    // Records lines from the given level up; LogLevel::Debug also records debug lines.
    explicit LogCapture(LogLevel lowest = LogLevel::Info);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return m_lines; }
    // Number of lines containing the fragment (at the given level, or any level).
    int Count(std::string_view fragment) const;
    int Count(LogLevel level, std::string_view fragment = {}) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear() { m_lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> m_lines;
    LogLevel m_lowest;
};

}  // namespace engine
