#pragma once
// The outside service an event goes to. Every event names exactly one; there is no value 1.
#include <cstdint>
#include <string_view>

namespace Brisk::Analytics {

enum class ETrackingEndpoint : int32_t {
    AMPLITUDE = 0,
    FIREBASE = 2,
    ADJUST = 3,
};

// "AMPLITUDE", "FIREBASE", "ADJUST", or the number for any other value.
std::string_view ToString(ETrackingEndpoint endPoint);

}  // namespace Brisk::Analytics
