#pragma once
// Short texts for money and population: 1.2k, 35m, 1.0t, 2.5aa. The shown figure is cut, never
// rounded up.
#include <array>
#include <string>
#include <string_view>

namespace Game {

class BigNumbers {
public:
    BigNumbers() = delete;

    struct FormatInfo {
        float multiplier;
        std::string_view suffix;
    };
    // Scanned in this order; there is no suffix above "ac".
    static constexpr std::array<FormatInfo, 6> kFormats{{
        {1e18f, "ac"},
        {1e15f, "ab"},
        {1e12f, "aa"},
        {1e9f, "t"},
        {1e6f, "m"},
        {1e3f, "k"},
    }};

    // Amounts below 1000 never show a decimal.
    static std::string FormatCurrency(float value, bool allowFractions);
    // Keeps two more digits before a suffix: 99999 stays as it is, 100000 is 100k.
    static std::string FormatPopulation(float value);
    static std::string Format(float value, bool allowFractions, bool allowFractionsSmallNumbers,
                              int extraZeroesAllowed);
    static std::string Format(float transformedValue, std::string_view suffix, bool allowFractions);
};

}  // namespace Game
