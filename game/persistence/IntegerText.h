#pragma once
// Lenient integer parsing for saved text: surrounding white space and a leading sign are accepted,
// anything else (fractions, exponents, trailing letters, overflow) is not.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Game {

class IntegerText {
public:
    static std::optional<int64_t> ParseInt64(std::string_view text);
    static std::optional<int32_t> ParseInt32(std::string_view text);
};

}  // namespace Game
