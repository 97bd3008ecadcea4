#pragma once
// The module's log: every line gets the coloured module tag, and every known secret (API keys,
// tokens) is masked wherever it appears, so no key reaches a log line even when a server echoes it.
#include <exception>
#include <string>
#include <string_view>

namespace Brisk::Analytics {

class AnalyticsDebug {
public:
    static constexpr std::string_view kPrefix = "<color=#00B6FF>[Analytics Module] </color>";

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // Without the prefix, as the engine logs unhandled exceptions.
    static void LogException(const std::exception_ptr& failure);

    // Secrets to mask from now on (empty texts are ignored). Forget clears the list.
    static void AddSecret(std::string_view secret);
    static void ForgetSecrets();
    // The text with every known secret replaced by "***".
    static std::string Masked(std::string_view text);
};

}  // namespace Brisk::Analytics
