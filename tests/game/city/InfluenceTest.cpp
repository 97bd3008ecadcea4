// Influence areas of built slots: radius and value per evolution, the strength at a point, which
// building dominates it, and the power level that follows.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <stdexcept>

#include "game/city/BuildingSlot.h"
#include "game/city/BuildingsInfluenceCalculator.h"
#include "game/city/SlotProgressExtensionsInfluence.h"
#include "tests/game/city/CityFixture.h"

namespace {

using city_test::CityFixture;
using Game::BuildingsInfluenceCalculator;
using Game::InfluenceType;

// One calculator serves the whole test, so a test can change records or config between two
// queries, or check what the calculator keeps from one preparation to the next.
class InfluenceTest : public CityFixture {
protected:
    // The id is spliced into the JSON unescaped, so it must not contain quotes or backslashes; the
    // position is passed on as the text of a JSON array.
    Game::BuildingSlot* Slot(const std::string& id, const std::string& position) {
        return SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":")" + id + R"("})", position);
    }
    // Prepares again on every call, so a record or config value changed since the last query
    // counts in the next one. Querying the calculator without this step would use areas collected
    // for the earlier state or type.
    Game::BuildingInfluence At(InfluenceType type, engine::Vec3 point) {
        calculator.Prepare(type);
        return calculator.GetTotalInfluenceForPoint(point);
    }
    BuildingsInfluenceCalculator calculator;
};

// With the default table an evolution spans 15 levels, starts at radius 1 and gains 0.5 per star:
// level 15 has three stars, so 1 + 3 x 0.5 = 2.5. Level 16 opens evolution 2 at radius 1 again
// while evolution 1 keeps its 2.5.
TEST_F(InfluenceTest, RadiusAndValuePerEvolutionFollowStarsEarned) {
    struct Case {
        int powerLevel;
        int evolution;
        float radius;  // value is the same with the default table
    };
    const Case cases[] = {
        {0, 1, 0},           // nothing built
        {1, 1, 1},           // freshly built: one area of radius 1
        {5, 1, 1.5f},        // one star
        {15, 1, 2.5f},       // three stars, still the first evolution
        {16, 1, 2.5f},       // an earlier evolution counts with all its stars
        {16, 2, 1},          // the new evolution starts from the initial radius
        {16, 3, 0},          // not reached
        {16, 0, 0},          // evolution numbers start at 1
        {16, 4, 0},          // beyond the table
        {INT_MAX, 3, 2.5f},  // beyond the highest level counts as the highest
        {-7, 1, 0},
    };
    for (const Case& c : cases) {
        Game::SlotProgress record;
        record.powerLevel = c.powerLevel;
        SCOPED_TRACE("level " + std::to_string(c.powerLevel) + " evolution " + std::to_string(c.evolution));
        EXPECT_FLOAT_EQ(
            Game::GetBuildingInfluenceRadius(record, InfluenceType::Houses, buildings, c.evolution),
            c.radius);
        EXPECT_FLOAT_EQ(
            Game::GetBuildingInfluenceValue(record, InfluenceType::Houses, buildings, c.evolution), c.radius);
    }
    Game::SlotProgress record;
    record.powerLevel = 16;
    // Level 16 is the first level of evolution 2, so the current evolution has the initial radius,
    // whereas a completed evolution gives 2.5.
    EXPECT_FLOAT_EQ(
        Game::GetBuildingInfluenceRadiusCurrentEvolution(record, InfluenceType::Houses, buildings), 1.0f);
    EXPECT_FLOAT_EQ(Game::GetFullEvolutionInfluence(buildings, 1), 2.5f);
    EXPECT_FLOAT_EQ(Game::GetFullEvolutionInfluence(buildings, 9), 0.0f);
}

// Houses follow the level a slot has now, roads and decorations the highest it ever had. The two
// levels differ (2 and 9) so that reading the wrong field shows.
TEST_F(InfluenceTest, PowerLevelTypeSelectsCurrentOrHighestLevelAndRejectsOthers) {
    Game::SlotProgress record;
    record.powerLevel = 2;
    record.powerLevelMax = 9;
    EXPECT_EQ(Game::GetPowerLevelForInfluence(record, InfluenceType::Houses), 2);
    EXPECT_EQ(Game::GetPowerLevelForInfluence(record, InfluenceType::Roads), 9);
    EXPECT_EQ(Game::GetPowerLevelForInfluence(record, InfluenceType::Decorations), 9);
    // Caught by hand because the message is checked too: it must name the offending argument. FAIL
    // returns from the test if nothing is thrown.
    try {
        Game::GetPowerLevelForInfluence(record, static_cast<InfluenceType>(7));
        FAIL() << "an unknown influence type must be rejected";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("influenceType"), std::string::npos);
    }
}

TEST_F(InfluenceTest, AreaReachesExactlyToItsRadiusAndFallsSteeplyNearTheEdge) {
    Build("a", 1);
    Game::BuildingSlot* slot = Slot("a", "[0,0,0]");
    struct Case {
        float distance;
        float influence;
        int evolution;
        // Rows that leave this out are diagonal, through the default member initializer.
        bool diagonal = true;  // split over two axes (distance is three-dimensional), else along x alone
    };
    // Strength and domination are separate results: exactly at the radius the strength is 0, yet
    // the building still dominates with evolution 1. 1 + FLT_EPSILON is the next float above 1,
    // the smallest possible step outside.
    const Case cases[] = {
        {0.0f, 1.0f, 1},
        {0.5f, 1.0f, 1},  // 0.97 is noticeable, so at least 1
        {1.0f, 0.0f, 1},  // at the radius: inside, contributes nothing
        // Along one axis the distance is exactly the radius, with no rounding on either side.
        {1.0f, 0.0f, 1, false},
        {1.001f, 0.0f, 0},  // outside
        {1.0f + FLT_EPSILON, 0.0f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("distance " + std::to_string(c.distance) + (c.diagonal ? " diagonally" : " along x"));
        // Two equal legs of d / sqrt(2) give a distance of d: for 1.0 both are about 0.7071. That
        // division rounds, so the one-ulp case runs along x instead.
        const float leg = c.diagonal ? c.distance / std::sqrt(2.0f) : c.distance;
        const Game::BuildingInfluence influence =
            At(InfluenceType::Houses, c.diagonal ? engine::Vec3{leg, leg, 0} : engine::Vec3{leg, 0, 0});
        EXPECT_NEAR(influence.influence, c.influence, 1e-5f);
        EXPECT_EQ(influence.strongestEvolutionNumber, c.evolution);
        EXPECT_EQ(influence.strongestBuildingSlot.Get(), c.evolution > 0 ? slot : nullptr);
    }
}

// The point is the slot's own position, so distance takes nothing off the value. Two limits show:
// 0.0005 already gives power level 1 though the strength is not raised, while 0.5 is raised to 1.
// Above that the level drops the fraction: 2.5 gives 2.
TEST_F(InfluenceTest, SmallTotalsStayWhileNoticeableOnesBecomeAtLeastOne) {
    struct Case {
        float value;
        float influence;
        int powerLevel;
    };
    const Case cases[] = {{0.00005f, 0.00005f, 0}, {0.0005f, 0.0005f, 1}, {0.5f, 1.0f, 1}, {2.5f, 2.5f, 2}};
    Build("a", 1);
    Slot("a", "[0,0,0]");
    for (const Case& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        // Changed after the slot has spawned, so the calculator must not hold on to a value read
        // at spawn time or in an earlier round.
        evolutionConfig.initialInfluenceValue = c.value;
        const Game::BuildingInfluence influence = At(InfluenceType::Houses, {0, 0, 0});
        EXPECT_FLOAT_EQ(influence.influence, c.influence);
        EXPECT_EQ(influence.powerLevel(), c.powerLevel);
    }
}

TEST_F(InfluenceTest, SameEvolutionNearestWinsAndHigherEvolutionWinsAtAnyDistance) {
    Build("near", 1);
    Build("far", 1);
    Game::BuildingSlot* nearSlot = Slot("near", "[0,0,0]");
    Game::BuildingSlot* farSlot = Slot("far", "[1.5,0,0]");
    // The point lies 0.6 from one slot and 0.9 from the other, inside both areas of radius 1; with
    // equal evolutions the distance decides.
    Game::BuildingInfluence influence = At(InfluenceType::Houses, {0.6f, 0, 0});
    EXPECT_EQ(influence.strongestBuildingSlot.Get(), nearSlot);
    EXPECT_EQ(influence.strongestEvolutionNumber, 1);

    Build("far", 30);  // the end of the second evolution: its second area has radius 2.5
    // Now the point is 0.1 from the near slot and 1.4 from the far one, still within 2.5.
    // Evolution is compared before distance, otherwise the near slot would win.
    influence = At(InfluenceType::Houses, {0.1f, 0, 0});
    EXPECT_EQ(influence.strongestBuildingSlot.Get(), farSlot);
    EXPECT_EQ(influence.strongestEvolutionNumber, 2);
}

// Houses read the current level, which is gone, so no area exists for them. Roads and decorations
// read the highest level, 5, whose area of radius 1.5 covers the point at 0.2.
TEST_F(InfluenceTest, MergedAwaySlotRadiatesForRoadsAndDecorationsButNotHouses) {
    Game::SlotProgress& record = Record("merged");
    record.powerLevelMax = 5;  // built once, merged away: no id, no level
    Slot("merged", "[0,0,0]");
    struct Case {
        InfluenceType type;
        int evolution;
    };
    for (const Case c : {Case{InfluenceType::Houses, 0}, Case{InfluenceType::Roads, 1},
                         Case{InfluenceType::Decorations, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const Game::BuildingInfluence influence = At(c.type, {0.2f, 0, 0});
        EXPECT_EQ(influence.strongestEvolutionNumber, c.evolution);
        // The expected evolution doubles as the expected power level, since both are 0 or 1 in
        // these cases.
        EXPECT_EQ(influence.powerLevel(), c.evolution);
    }
}

TEST_F(InfluenceTest, BadRecordsRadiateByTheirLevelsAndStayAsTheyAre) {
    Game::SlotProgress& unknown = Record("unknown");
    unknown = {1, 3, 3, "no-such-building"};
    Game::SlotProgress& huge = Record("huge");
    huge = {99, INT_MAX, INT_MAX, "b1"};
    Game::SlotProgress& negative = Record("negative");
    negative = {-3, -5, -5, "b1"};
    Slot("unknown", "[0,0,0]");
    Slot("huge", "[100,0,0]");
    Slot("negative", "[200,0,0]");

    // Prepared directly instead of through At, because the areas themselves are counted here, not
    // the strength at a point.
    calculator.Prepare(InfluenceType::Houses);
    int unknownAreas = 0, hugeAreas = 0, negativeAreas = 0;
    for (const auto& area : calculator.areas()) {
        const std::string& id = area.buildingSlot->slotId();
        unknownAreas += id == "unknown";
        hugeAreas += id == "huge";
        negativeAreas += id == "negative";
    }
    // Level 3 lies in the first evolution, so there is one area; the unknown building id does not
    // prevent it. The negative level reaches no evolution and adds none.
    EXPECT_EQ(unknownAreas, 1);
    EXPECT_EQ(hugeAreas, 3);  // the highest level of the table
    EXPECT_EQ(negativeAreas, 0);
    // Limiting the level to the table happens while reading; the stored record must keep its odd
    // values.
    EXPECT_EQ(Record("huge").powerLevel, INT_MAX);
    EXPECT_EQ(Record("negative").sequence, -3);
    EXPECT_EQ(Record("unknown").buildingId, "no-such-building");
}

// Level 30 gives two areas and level 1 gives one, 3 in all; raising the second slot to 45 makes it
// 2 + 3 = 5. An unchanged data pointer means the first preparation already set aside room for the
// larger set, so growing levels cause no reallocation.
TEST_F(InfluenceTest, AreaBufferIsReusedOncePrepared) {
    Build("a", 30);
    Build("b", 1);
    Slot("a", "[0,0,0]");
    Slot("b", "[3,0,0]");
    calculator.Prepare(InfluenceType::Houses);
    ASSERT_EQ(calculator.areas().size(), 3u);
    const auto* storage = calculator.areas().data();
    Build("b", 45);
    calculator.Prepare(InfluenceType::Houses);
    EXPECT_EQ(calculator.areas().size(), 5u);
    EXPECT_EQ(calculator.areas().data(), storage);
}

// A difference of 0.001 in strength already counts as a change, and so does another evolution at
// equal strength. Two default values, with no dominating slot, are the same.
TEST(BuildingInfluenceTest, IsSameNeedsSameDominationAndNearlyEqualStrength) {
    Game::BuildingInfluence a{2.0f, 1, {}};
    EXPECT_TRUE(a.IsSame({2.0f + 1e-7f, 1, {}}));
    EXPECT_FALSE(a.IsSame({2.001f, 1, {}}));
    EXPECT_FALSE(a.IsSame({2.0f, 2, {}}));
    EXPECT_TRUE(Game::BuildingInfluence{}.IsSame({}));
}

}  // namespace
