/*
 * Sends each log line to three places in turn: the LogCapture objects alive at the time, the
 * registered listeners, and stderr if echo is on. Captures register themselves for their lifetime,
 * while listeners are added and removed by hand; both lists hold plain pointers and own nothing.
 * The echo switches affect stderr alone.
 */
#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
bool g_echo = true;
bool g_debugEcho = false;
int g_debugCaptures = 0;

// Listeners may be called from a web request's worker; the lock keeps the list whole meanwhile.
std::mutex& ListenersMutex() {
    static std::mutex mutex;
    return mutex;
}
std::vector<LogListener*>& Listeners() {
    static std::vector<LogListener*> listeners;
    return listeners;
}
}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Info:
            return "Info";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Exception:
            return "Exception";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    for (LogCapture* capture : Captures())
        if (level >= capture->m_lowest) capture->m_lines.push_back({level, std::string(text)});
    {
        // The lock is held during the callbacks and is not recursive, so OnLogLine must not write
        // to the log or add or remove listeners.
        std::lock_guard lock(ListenersMutex());
        for (LogListener* listener : Listeners()) listener->OnLogLine(level, text);
    }
    // By now captures and listeners have had the debug line; only stderr is spared.
    if (level == LogLevel::Debug && !g_debugEcho) return;
    if (g_echo) {
        // The length is passed along because a string_view need not end in a zero byte.
        if (level == LogLevel::Info)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
        else
            std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
    }
}

// Rethrowing is the way to look inside an exception_ptr. It must not be null.
std::string DescribeException(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
        return exception.what();
    } catch (...) {
        return "unknown exception";
    }
}

void Log::SetEchoToStderr(bool echo) {
    g_echo = echo;
}
bool Log::EchoToStderr() {
    return g_echo;
}
void Log::SetDebugToStderr(bool echo) {
    g_debugEcho = echo;
}
// True if a debug line would reach stderr or a capture that starts at Debug. Listeners do not
// count.
bool Log::DebugWanted() {
    return (g_debugEcho && g_echo) || g_debugCaptures > 0;
}

// Adding a listener twice has no further effect, so it gets each line once. It must be removed
// before it is destroyed.
void Log::AddListener(LogListener* listener) {
    if (!listener) return;
    std::lock_guard lock(ListenersMutex());
    auto& listeners = Listeners();
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

// Waits for callbacks in progress on another thread, so none is still running in the listener on
// return.
void Log::RemoveListener(LogListener* listener) {
    std::lock_guard lock(ListenersMutex());
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

LogCapture::LogCapture(LogLevel lowest) : m_lowest(lowest) {
    // The list keeps this address until the destructor takes it out again.
    Captures().push_back(this);
    if (m_lowest == LogLevel::Debug) ++g_debugCaptures;
}
LogCapture::~LogCapture() {
    if (m_lowest == LogLevel::Debug) --g_debugCaptures;
    auto& captures = Captures();
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

// Counts matching lines, not matches: a line holding the fragment twice adds one, and an empty
// fragment matches every line.
int LogCapture::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& line) {
        return line.text.find(fragment) != std::string::npos;
    }));
}

int LogCapture::Count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    }));
}

}  // namespace engine
