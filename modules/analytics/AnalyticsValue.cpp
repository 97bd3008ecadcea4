/*
 * Turns a loosely typed value into text by testing which type it holds, with NaN and the
 * infinities spelled out by hand.
 */
#include "modules/analytics/AnalyticsValue.h"

#include <charconv>
#include <cmath>

namespace Brisk::Analytics {

std::string AnalyticsValue::ToText() const {
    if (isText()) return text();
    if (isInt()) return std::to_string(intValue());
    if (isBool()) return boolValue() ? "True" : "False";
    if (isDouble()) {
        const double value = doubleValue();
        if (std::isnan(value)) return "NaN";
        if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
        char buffer[32];
        // to_chars writes no terminating zero, so the string ends at result.ptr; the longest
        // shortest-form double takes 24 characters. 0.1 gives "0.1".
        const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
        return std::string(buffer, result.ptr);
    }
    return {};
}

}  // namespace Brisk::Analytics
