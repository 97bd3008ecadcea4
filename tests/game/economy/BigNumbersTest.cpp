// Texts of money and population amounts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "engine/platform/Log.h"
#include "game/economy/BigNumbers.h"

namespace Game {
namespace {

// Checks how amounts of money and population turn into short texts. The rows of one table pass
// through a parameterized test that feeds the same float to both currency forms and to the
// population form, so the three can be compared side by side. Two plain tests add what the table
// leaves out: the decimal flags of Format, and values at the edge of float such as infinity and
// NaN.
struct FormatCase {
    float value;
    const char* currencyWithFractions;
    const char* currencyWhole;
    const char* population;
};

class BigNumbersExamples : public ::testing::TestWithParam<FormatCase> {};

TEST_P(BigNumbersExamples, CurrencyAndPopulationTexts) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(BigNumbers::FormatCurrency(c.value, true), c.currencyWithFractions);
    EXPECT_EQ(BigNumbers::FormatCurrency(c.value, false), c.currencyWhole);
    EXPECT_EQ(BigNumbers::FormatPopulation(c.value), c.population);
}

// Digits are cut off, not rounded: 1250 gives 1.2k and 99999 gives 99.9k. Population changes its
// unit later than money, at 100000 instead of 1000, so a million is still 1000k. The units end at
// ac (1e18), which is why 1.5e21 reads 1500ac in all three columns.
INSTANTIATE_TEST_SUITE_P(Examples, BigNumbersExamples,
                         ::testing::Values(FormatCase{5.7f, "5", "5", "5"},                    //
                                           FormatCase{999.9f, "999", "999", "999"},            //
                                           FormatCase{1000.0f, "1.0k", "1k", "1000"},          //
                                           FormatCase{1250.0f, "1.2k", "1k", "1250"},          //
                                           FormatCase{99999.0f, "99.9k", "99k", "99999"},      //
                                           FormatCase{100000.0f, "100k", "100k", "100k"},      //
                                           FormatCase{150000.0f, "150k", "150k", "150k"},      //
                                           FormatCase{1000000.0f, "1.0m", "1m", "1000k"},      //
                                           FormatCase{1e9f, "1.0t", "1t", "1000m"},            //
                                           FormatCase{2.5e12f, "2.5aa", "2aa", "2500t"},       //
                                           FormatCase{1.5e21f, "1500ac", "1500ac", "1500ac"},  //
                                           FormatCase{0.0f, "0", "0", "0"}),
                         // Named after the money text: "1.2k" runs as as_1_2k.
                         [](const auto& info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // so two rows with the same currencyWithFractions would clash.
                             std::string name = std::string("as_") + info.param.currencyWithFractions;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

TEST(BigNumbersFormat, SmallNumbersShowADecimalOnlyWhenBothFlagsAllowIt) {
    EXPECT_EQ(BigNumbers::Format(5.7f, true, true, 0), "5.7");
    EXPECT_EQ(BigNumbers::Format(5.0f, true, true, 0), "5.0") << "the decimal shows even when it is 0";
    EXPECT_EQ(BigNumbers::Format(5.7f, true, false, 0), "5");
    EXPECT_EQ(BigNumbers::Format(12.34f, "x", true), "12.3x");
    EXPECT_EQ(BigNumbers::Format(100.0f, "x", true), "100x") << "three digits leave no room for a decimal";
}

TEST(BigNumbersFormat, ExtremeValuesGiveATextWithoutOverflow) {
    engine::Log::SetEchoToStderr(false);
    // 3.4e38 / 1e18 still has 21 digits before "ac": more than an int or a 64-bit integer holds.
    const std::string largest = BigNumbers::FormatCurrency(FLT_MAX, true);
    EXPECT_EQ(largest.substr(0, 6), "340282");
    EXPECT_EQ(largest.size(), 21u + 2u) << largest;
    EXPECT_EQ(largest.substr(largest.size() - 2), "ac");
    // Infinity is shown as the largest float. The fraction flag differs between the two calls but
    // changes nothing, since a number this long has no decimal.
    EXPECT_EQ(BigNumbers::FormatCurrency(std::numeric_limits<float>::infinity(), false), largest);
    engine::LogCapture log;
    EXPECT_EQ(BigNumbers::FormatCurrency(std::nanf(""), true), "0");
}

}  // namespace
}  // namespace Game
