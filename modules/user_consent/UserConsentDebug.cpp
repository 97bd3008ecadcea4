/*
 * Prefixes messages with the module's tag and hands them to the engine log at info or warning
 * level.
 */
#include "modules/user_consent/UserConsentDebug.h"

#include <string>

#include "engine/platform/Log.h"

namespace Brisk::UserConsent {

void UserConsentDebug::Log(std::string_view message) {
    engine::Log::Info(std::string(kPrefix) + std::string(message));
}

void UserConsentDebug::LogWarning(std::string_view message) {
    engine::Log::Warning(std::string(kPrefix) + std::string(message));
}

}  // namespace Brisk::UserConsent
