/*
 * Turns the endpoint and progression enums into names, and a progression name back into its value.
 * Both progression lookups read the same table, so a new value needs one row there and the two
 * directions cannot disagree.
 */
#include <array>
#include <string>
#include <utility>

#include "modules/analytics/EProgressionEvent.h"
#include "modules/analytics/ETrackingEndpoint.h"

namespace Brisk::Analytics {

std::string_view ToString(ETrackingEndpoint endPoint) {
    switch (endPoint) {
        case ETrackingEndpoint::AMPLITUDE:
            return "AMPLITUDE";
        case ETrackingEndpoint::FIREBASE:
            return "FIREBASE";
        case ETrackingEndpoint::ADJUST:
            return "ADJUST";
    }
    // Saved queues may hold any number; show it rather than guess.
    static thread_local std::string number;
    // The returned view points into this per-thread string, so it holds only until the next
    // unknown number is converted on the same thread; copy the text to keep it longer.
    number = std::to_string(static_cast<int32_t>(endPoint));
    return number;
}

namespace {
constexpr std::array<std::pair<EProgressionEvent, std::string_view>, 3> kProgressionNames{{
    {EProgressionEvent::D3PROGRESSION_TOP_5, "D3PROGRESSION_TOP_5"},
    {EProgressionEvent::D3PROGRESSION_TOP_20, "D3PROGRESSION_TOP_20"},
    {EProgressionEvent::D3PROGRESSION_TOP_50, "D3PROGRESSION_TOP_50"},
}};
}  // namespace

std::string_view ToString(EProgressionEvent progressionEvent) {
    for (const auto& [value, name] : kProgressionNames)
        if (value == progressionEvent) return name;
    return {};
}

std::optional<EProgressionEvent> ProgressionEventFromName(std::string_view name) {
    for (const auto& [value, known] : kProgressionNames)
        if (known == name) return value;
    return std::nullopt;
}

}  // namespace Brisk::Analytics
