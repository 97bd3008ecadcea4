#pragma once
// 64-bit integers and dates kept as decimal text in the preference store.
#include <chrono>
#include <cstdint>
#include <string_view>

#include "game/persistence/EngineStorageHooks.h"

namespace engine {
class Preferences;
}

namespace Game {

class PreferencesHelpers {
public:
    using Date = std::chrono::system_clock::time_point;

    static void SetLong(engine::Preferences& preferences, std::string_view name, int64_t value);
    // defaultValue for a missing, empty or unparsable text.
    static int64_t GetLong(engine::Preferences& preferences, std::string_view name, int64_t defaultValue);
    // Whole seconds since 1970-01-01 00:00:00 UTC, the fraction dropped toward zero.
    static void SetDate(engine::Preferences& preferences, std::string_view name, Date date);
    // defaultDateTime when the stored number is missing, negative or beyond what a Date can hold.
    static Date GetDate(engine::Preferences& preferences, std::string_view name, Date defaultDateTime);
    static Date GetDate(engine::Preferences& preferences, std::string_view name) {
        return GetDate(preferences, name, Date{});
    }

    // The same on the engine's preference store.
    static void SetLong(std::string_view name, int64_t value) {
        SetLong(EngineStorageHooks::Preferences(), name, value);
    }
    static int64_t GetLong(std::string_view name, int64_t defaultValue) {
        return GetLong(EngineStorageHooks::Preferences(), name, defaultValue);
    }
    static void SetDate(std::string_view name, Date date) {
        SetDate(EngineStorageHooks::Preferences(), name, date);
    }
    static Date GetDate(std::string_view name, Date defaultDateTime) {
        return GetDate(EngineStorageHooks::Preferences(), name, defaultDateTime);
    }
    static Date GetDate(std::string_view name) { return GetDate(EngineStorageHooks::Preferences(), name); }
};

}  // namespace Game
