#pragma once
// The answer given in a consent popup.
#include <cstdint>
#include <string_view>

namespace Brisk::UserConsent {

enum class EConsent : int32_t { DENY = 0, ACCEPT = 1, CANCEL = 2 };

// "DENY", "ACCEPT", "CANCEL".
inline std::string_view ToString(EConsent consent) {
    switch (consent) {
        case EConsent::DENY:
            return "DENY";
        case EConsent::ACCEPT:
            return "ACCEPT";
        case EConsent::CANCEL:
            return "CANCEL";
    }
    return "CANCEL";
}

}  // namespace Brisk::UserConsent
