/*
 * Stores 64-bit integers as decimal strings, and dates as whole seconds on top of them. SetDate
 * and GetDate go through SetLong and GetLong, so a bad text is logged and replaced in one place.
 * GetDate adds its own range test before it turns seconds into a Date.
 */
#include "game/persistence/PreferencesHelpers.h"

#include <optional>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/persistence/IntegerText.h"

namespace Game {

void PreferencesHelpers::SetLong(engine::Preferences& preferences, std::string_view name, int64_t value) {
    preferences.SetString(name, std::to_string(value));
}

int64_t PreferencesHelpers::GetLong(engine::Preferences& preferences, std::string_view name,
                                    int64_t defaultValue) {
    std::string text = preferences.GetString(name);
    if (text.empty()) return defaultValue;
    std::optional<int64_t> value = IntegerText::ParseInt64(text);
    if (!value) {
        engine::Log::Warning("Preference '" + std::string(name) + "' holds '" + text +
                             "', which is not an integer; using the default");
        return defaultValue;
    }
    return *value;
}

void PreferencesHelpers::SetDate(engine::Preferences& preferences, std::string_view name, Date date) {
    // duration_cast truncates toward zero, also before 1970.
    SetLong(preferences, name,
            std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count());
}

PreferencesHelpers::Date PreferencesHelpers::GetDate(engine::Preferences& preferences, std::string_view name,
                                                     Date defaultDateTime) {
    // The limit depends on the clock's tick: with 64-bit nanoseconds it is 9223372036 seconds.
    constexpr int64_t kMaxSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(Date::duration::max()).count();
    // -1 makes a missing or unparsable text fall into the negative case below.
    int64_t seconds = GetLong(preferences, name, -1);
    if (seconds < 0) return defaultDateTime;
    if (seconds > kMaxSeconds) {
        engine::Log::Warning("Preference '" + std::string(name) +
                             "' holds a date too far ahead; using the default");
        return defaultDateTime;
    }
    // The cast multiplies seconds into clock ticks and could overflow without the limit above.
    return Date{} + std::chrono::duration_cast<Date::duration>(std::chrono::seconds(seconds));
}

}  // namespace Game
