/*
 * Decides whether a saved record can be used again. ReadExisting fills the caller's record step by
 * step and answers false at the first check that fails; Load then drops that half-filled object
 * and makes a new one.
 */
#include "modules/analytics/UserDataLoader.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "modules/analytics/AnalyticsDebug.h"

namespace Brisk::Analytics {

bool UserDataLoader::ReadExisting(std::string_view key, AUserData& record) {
    const std::string text = engine::Engine::Get().preferences().GetString(key);
    // An empty text counts as no saved user, so it fails without a log line, unlike the two cases
    // below.
    if (text.empty()) return false;
    if (!record.FromJsonText(text)) {
        AnalyticsDebug::LogError("Old user, but serialization failed!");
        return false;
    }
    if (!record.IsValid()) {
        AnalyticsDebug::LogError("Old user, but data is not valid!\nuserData: " + record.ToJsonText());
        return false;
    }
    // The key it lives under is the truth, whatever the text says.
    record.playerPrefsKey = std::string(key);
    return true;
}

void UserDataLoader::LogCreated(std::string_view key, const AUserData& record) {
    AnalyticsDebug::Log(fmt::format("Creating new user ({})\n{}", key, record.ToJsonText()));
}

}  // namespace Brisk::Analytics
