/*
 * Turns a float into a short text in two steps. The four-argument Format() picks the first suffix
 * whose scaled quotient reaches 1, and the three-argument one cuts the result to tenths and prints
 * it. FormatCurrency() and FormatPopulation() only choose the flags.
 */
#include "game/economy/BigNumbers.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/platform/Log.h"

namespace Game {
namespace {

// A text is always produced: NaN shows as 0 (reported once), infinities as the largest float.
float Printable(float value) {
    // Has to come before the integer cast further down, because casting a NaN to an integer is
    // undefined.
    if (std::isnan(value)) {
        static bool reported = false;
        if (!reported) engine::Log::Error("[BigNumbers] asked to format a NaN; shown as 0");
        reported = true;
        return 0.0f;
    }
    if (std::isinf(value)) return std::copysign(std::numeric_limits<float>::max(), value);
    return value;
}

}  // namespace

std::string BigNumbers::FormatCurrency(float value, bool allowFractions) {
    return Format(value, allowFractions, false, 0);
}

std::string BigNumbers::FormatPopulation(float value) {
    return Format(value, false, false, 2);
}

// The extra zeroes raise the threshold of each suffix. With 2, 100000 / (100 * 1000) is 1, so 100
// * 1 is printed as 100k; 99999 falls just short and stays plain. Zero and negative amounts never
// reach a quotient of 1, so they get no suffix.
std::string BigNumbers::Format(float value, bool allowFractions, bool allowFractionsSmallNumbers,
                               int extraZeroesAllowed) {
    value = Printable(value);
    const float extra = std::pow(10.0f, static_cast<float>(extraZeroesAllowed));
    for (const FormatInfo& format : kFormats) {
        const float quotient = value / (extra * format.multiplier);
        if (quotient >= 1.0f) return Format(extra * quotient, format.suffix, allowFractions);
    }
    return Format(value, "", allowFractions && allowFractionsSmallNumbers);
}

std::string BigNumbers::Format(float transformedValue, std::string_view suffix, bool allowFractions) {
    transformedValue = Printable(transformedValue);
    const float tenths = std::floor(transformedValue * 10.0f);
    // Beyond 64 bits the figure is shown from the float itself; a float has no more digits anyway.
    if (!std::isfinite(tenths) || std::fabs(tenths) >= 9.0e18f)
        return fmt::format("{:.0f}{}", std::trunc(static_cast<double>(transformedValue)), suffix);
    // n counts tenths, so the decimal appears only below 100: 12.34 gives 123 and reads 12.3,
    // while 123.4 gives 1234 and reads 123.
    const auto n = static_cast<int64_t>(tenths);
    if (n < 1000 && allowFractions) return fmt::format("{}.{}{}", n / 10, n % 10, suffix);
    return fmt::format("{}{}", n / 10, suffix);
}

}  // namespace Game
