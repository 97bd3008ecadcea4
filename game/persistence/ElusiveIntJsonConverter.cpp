#include "game/persistence/ElusiveIntJsonConverter.h"

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "game/persistence/IntegerText.h"

namespace Game {

void ElusiveIntJsonConverter::WriteValue(const ElusiveInt& value, nlohmann::json& out) const {
    out = value.Value();
}

void ElusiveIntJsonConverter::ReadValue(const nlohmann::json& token, ElusiveInt& value) const {
    std::optional<int32_t> parsed;
    if (token.is_string()) {
        parsed = IntegerText::ParseInt32(token.get_ref<const std::string&>());
    } else if (token.is_number_integer()) {
        parsed = IntegerText::ParseInt32(token.dump());
    } else if (token.is_number_float()) {
        // 12.0 reads as 12, as its text would in any number format; 12.5 does not.
        double number = token.get<double>();
        if (std::trunc(number) == number && number >= INT32_MIN && number <= INT32_MAX)
            parsed = static_cast<int32_t>(number);
    }
    // Anything else (fractions, lists, out of range) keeps what the record had, which may be nothing.
    if (parsed) value = ElusiveInt(*parsed);
}

}  // namespace Game
