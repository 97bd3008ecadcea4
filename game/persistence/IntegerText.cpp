/*
 * Parses saved decimal text with std::from_chars after trimming white space and an optional plus
 * sign by hand; ParseInt32 narrows the result of ParseInt64.
 */
#include "game/persistence/IntegerText.h"

#include <charconv>
#include <limits>

namespace Game {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::optional<int64_t> IntegerText::ParseInt64(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // from_chars takes a minus but no plus. Once the plus is dropped, "+-5" would otherwise pass
    // as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test rejects "12abc" and "1.5", which from_chars reads only up to the first odd
    // character; the error covers overflow.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int32_t> IntegerText::ParseInt32(std::string_view text) {
    std::optional<int64_t> value = ParseInt64(text);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

}  // namespace Game
