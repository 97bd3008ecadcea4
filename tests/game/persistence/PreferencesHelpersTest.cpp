/*
 * Checks how 64-bit integers and dates are kept as decimal text in the preference store, and that
 * unusable text gives the caller's default instead of an error. Values go through the setter and
 * back through the getter, then hand-written text is planted to test the parser. Dates use the
 * same kind of text, holding seconds since 1970.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "TestRecords.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "game/persistence/PreferencesHelpers.h"

namespace Game::Tests {
namespace {

using namespace std::chrono;
using Date = PreferencesHelpers::Date;

class PreferencesHelpersTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEchoToStderr(false); }
    void TearDown() override { engine::Log::SetEchoToStderr(true); }
    // Declared before the store, which needs its path and must be destroyed before the directory.
    TempDir m_dir;
    engine::Preferences m_prefs{m_dir.File("prefs.db")};
};

TEST_F(PreferencesHelpersTest, LongsAreDecimalTextAndBadTextGivesTheDefault) {
    // The two limits show that the full 64-bit range survives, which an int preference could not
    // hold.
    for (int64_t value : {INT64_MIN, int64_t{-1}, int64_t{0}, int64_t{1767225600123}, INT64_MAX}) {
        PreferencesHelpers::SetLong(m_prefs, "n", value);
        EXPECT_EQ(m_prefs.GetString("n"), std::to_string(value));
        EXPECT_EQ(PreferencesHelpers::GetLong(m_prefs, "n", 77), value);
    }
    struct Case {
        const char* stored;  // null: key missing
        int64_t expected;
    };
    // Surrounding spaces and one leading sign are accepted, but the whole text must be a decimal
    // integer: "12x" is not read as 12. The two long numbers lie one past either limit and give
    // the default, neither clamped nor wrapped.
    const Case cases[] = {
        {nullptr, 77},
        {"", 77},
        {"abc", 77},
        {"12x", 77},
        {"1.5", 77},
        {"1e3", 77},
        {" 42 ", 42},
        {"+7", 7},
        {"-0", 0},
        {"+-3", 77},
        {"9223372036854775808", 77},
        {"-9223372036854775809", 77},
        {"0x10", 77},
    };
    for (const Case& c : cases) {
        // Without this the missing-key case would read the value left by the loop above.
        m_prefs.DeleteKey("n");
        if (c.stored) m_prefs.SetString("n", c.stored);
        EXPECT_EQ(PreferencesHelpers::GetLong(m_prefs, "n", 77), c.expected)
            << (c.stored ? c.stored : "(missing)");
    }
    m_prefs.SetInt("n", 5);  // an int preference is not the text a long is kept as
    EXPECT_EQ(PreferencesHelpers::GetLong(m_prefs, "n", 77), 77);
}

TEST_F(PreferencesHelpersTest, DatesAreWholeSecondsSinceTheEpoch) {
    // One year after the epoch, so a returned fallback cannot be mistaken for Date{}, the result
    // when no default is given.
    const Date fallback = Date{} + hours(24 * 365);
    struct Case {
        Date stored;
        const char* text;
        Date read;
    };
    const Case cases[] = {
        {Date{} + milliseconds(1767225600999), "1767225600", Date{} + seconds(1767225600)},
        {Date{}, "0", Date{}},
        {Date{} - milliseconds(1500), "-1", fallback},  // before 1970: dropped toward zero, then refused
    };
    // Fractions are cut, not rounded: 1767225600999 ms is stored as 1767225600. -1500 ms is stored
    // as -1, but the getter refuses negative seconds, so that date does not survive the round
    // trip.
    for (const Case& c : cases) {
        PreferencesHelpers::SetDate(m_prefs, "d", c.stored);
        EXPECT_EQ(m_prefs.GetString("d"), c.text);
        EXPECT_EQ(PreferencesHelpers::GetDate(m_prefs, "d", fallback), c.read) << c.text;
    }
    m_prefs.SetString("d", "-5");
    EXPECT_EQ(PreferencesHelpers::GetDate(m_prefs, "d", fallback), fallback);
    EXPECT_EQ(PreferencesHelpers::GetDate(m_prefs, "d"), Date{});
    // This fits a 64-bit integer, so the number itself parses; the refusal comes from the date's
    // range and prevents an overflow in the conversion.
    m_prefs.SetString("d", "99999999999999");  // past what a date can hold
    EXPECT_EQ(PreferencesHelpers::GetDate(m_prefs, "d", fallback), fallback);
    m_prefs.DeleteKey("d");
    EXPECT_EQ(PreferencesHelpers::GetDate(m_prefs, "d", fallback), fallback);
    EXPECT_EQ(PreferencesHelpers::GetDate(m_prefs, "d"), Date{});
}

}  // namespace
}  // namespace Game::Tests
