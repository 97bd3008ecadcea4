#pragma once
// The consent module's log lines, with its coloured tag.
#include <string_view>

namespace Brisk::UserConsent {

class UserConsentDebug {
public:
    static constexpr std::string_view kPrefix = "<color=#DB8C83>[User Consent] </color>";
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
};

}  // namespace Brisk::UserConsent
