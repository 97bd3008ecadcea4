#pragma once
// Progression milestones that Adjust counts specially: each reaches it at most once per install,
// and only in the first days. The event name sent is the enumerator's name.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Brisk::Analytics {

enum class EProgressionEvent : int32_t {
    D3PROGRESSION_TOP_5 = 3005,
    D3PROGRESSION_TOP_20 = 3020,
    D3PROGRESSION_TOP_50 = 3050,
};

std::string_view ToString(EProgressionEvent progressionEvent);
// The value whose name this is, if any.
std::optional<EProgressionEvent> ProgressionEventFromName(std::string_view name);

}  // namespace Brisk::Analytics
