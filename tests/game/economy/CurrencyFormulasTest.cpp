// Prices, income and coin values from the evolution table, and that bad tables stay finite.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "EconomyTestSupport.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/BuildingsConfigExtensionsIncidents.h"
#include "game/economy/BuildingsEvolutionConfig.h"

namespace Game::Tests {
namespace {

using Money = BuildingsConfigExtensionsCurrency;

// Checks the formulas that turn a building's sequence and level into a price, an income or a coin
// value. The tests start from the same two evolutions, change single fields and compare with
// products worked out by hand. Prices and incomes follow from the arguments, while coin values
// looked up by building type also depend on the buildings standing in the world's record, so that
// fixture fills slots first. A parameterized test spoils the table and checks that the results
// stay finite.
BuildingsEvolutionConfig DefaultTable() {
    BuildingsEvolutionConfig config;
    config.evolutions = TwoDefaultEvolutions();
    return config;
}

// The price is 30 x 4^(sequence - 1) with the sequence held between 1 and 6: the sixth costs 30 x
// 1024 = 30720, and so does INT_MAX, while 0 and INT_MIN cost the same 30 as the first.
TEST(BuildingCost, FirstCosts30SecondCosts120AndTheCapHoldsFromTheSixth) {
    const BuildingsEvolutionConfig config = DefaultTable();
    const float sixth = 30.0f * 4 * 4 * 4 * 4 * 4;
    struct Case {
        int sequence;
        float cost;
    };
    for (const Case& c : {Case{1, 30.0f}, Case{2, 120.0f}, Case{3, 480.0f}, Case{6, sixth}, Case{7, sixth},
                          Case{INT_MAX, sixth}, Case{0, 30.0f}, Case{INT_MIN, 30.0f}})
        EXPECT_FLOAT_EQ(Money::GetInitialBuildingCost(config, c.sequence), c.cost)
            << "sequence " << c.sequence;
}

// Income is 10 x 1.05^(level - 1) x 2^(sequence - 1), times the multiplier of the evolution the
// level falls in. Level 3 of sequence 3 gives 10 x 1.1025 x 4 = 44.1; level 16 is the first of the
// second evolution and takes the 3. Sequence 8 earns 10 x 128, so the price cap of 6 does not hold
// here.
TEST(BuildingIncome, GrowsPerLevelAndPerSequenceAndTreatsLevelZeroAsOne) {
    BuildingsEvolutionConfig config = DefaultTable();
    config.evolutions[1].incomeMultiplier = 3.0f;
    struct Case {
        int sequence;
        int level;
        double income;
    };
    for (const Case& c :
         {Case{1, 1, 10.0}, Case{1, 0, 10.0}, Case{2, 1, 20.0}, Case{3, 3, 10.0 * 1.05 * 1.05 * 4},
          Case{1, 16, 10.0 * std::pow(1.05, 15) * 3}, Case{8, 1, 10.0 * 128}})
        EXPECT_NEAR(Money::GetMoneyIncome(config, c.sequence, c.level), c.income, c.income * 1e-6)
            << "sequence " << c.sequence << " level " << c.level;
}

class LevelCost : public ::testing::Test {
protected:
    void SetUp() override {
        config.evolutions = TwoDefaultEvolutions();
        config.evolutions[1].upgradeCostMultiplierBase = 2.0f;
        config.evolutions[1].upgradeCostMultiplierPerLevel = 1.5f;
    }
    BuildingsEvolutionConfig config;
};

// The first evolution multiplies by 1.25 from level 1 on, which makes 1.25^15 at level 15. Level
// 16 takes the base 2 once and no 1.5 yet; level 20 has 1.5^4, one factor for each level after 16.
TEST_F(LevelCost, LaterEvolutionTakesItsBaseOnceAndGrowsFromItsFirstLevel) {
    const double firstEvolution = std::pow(1.25, 15);
    struct Case {
        int level;
        double multiplier;
    };
    for (const Case& c : {Case{0, 1.0}, Case{1, 1.25}, Case{7, std::pow(1.25, 7)}, Case{15, firstEvolution},
                          Case{16, firstEvolution * 2}, Case{20, firstEvolution * 2 * std::pow(1.5, 4)},
                          Case{30, firstEvolution * 2 * std::pow(1.5, 14)},
                          // Beyond the table counts as its highest level.
                          Case{31, firstEvolution * 2 * std::pow(1.5, 14)},
                          Case{INT_MAX, firstEvolution * 2 * std::pow(1.5, 14)}})
        EXPECT_NEAR(Money::LevelCostMultiplier(config, c.level), c.multiplier, c.multiplier * 1e-5)
            << "level " << c.level;
}

// The price is the first cost times the level multiplier times 4^(sequence - 1): for sequence 2 at
// level 2, 30 x 1.25^2 x 4 = 187.5. The two forms part above sequence 6: for 9 the slot form uses
// 4^5 and gives 48000, the number form uses 4^8 and gives 3072000.
TEST_F(LevelCost, UpgradeCostUsesLevelAtLeastOneAndTheSlotsClippedSequence) {
    EXPECT_FLOAT_EQ(Money::GetNextLevelUpgradeCost(config, 1, 0), 37.5f);
    EXPECT_FLOAT_EQ(Money::GetNextLevelUpgradeCost(config, 1, 1), 37.5f);
    EXPECT_FLOAT_EQ(Money::GetNextLevelUpgradeCost(config, 2, 2), 30.0f * 1.5625f * 4.0f);
    SlotProgress slot;
    slot.sequence = 9;
    slot.powerLevel = 2;
    slot.buildingId = "b1";
    EXPECT_FLOAT_EQ(Money::GetNextLevelUpgradeCost(config, slot), 30.0f * 1.5625f * 1024.0f)
        << "sequence 9 is clipped to 6";
    EXPECT_FLOAT_EQ(Money::GetNextLevelUpgradeCost(config, 9, 2), 30.0f * 1.5625f * 65536.0f)
        << "the number form does not clip";
}

struct ExtremeCase {
    const char* name;
    // A plain function pointer: the lambdas in the table convert to it only because they capture
    // nothing.
    void (*spoil)(BuildingsEvolutionConfig&);
};

class ExtremeTables : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeTables, AmountsStayFiniteCostsBecomeUnaffordableIncomeZero) {
    engine::Log::SetEchoToStderr(false);
    BuildingsEvolutionConfig config = DefaultTable();
    GetParam().spoil(config);
    engine::LogCapture log;
    for (int sequence : {1, 6, 1000, INT_MAX}) {
        for (int level : {0, 1, 30, 100000, INT_MAX}) {
            const float income = Money::GetMoneyIncome(config, sequence, level);
            const float upgrade = Money::GetNextLevelUpgradeCost(config, sequence, level);
            const float build = Money::GetInitialBuildingCost(config, sequence);
            ASSERT_TRUE(std::isfinite(income) && std::isfinite(upgrade) && std::isfinite(build))
                << "sequence " << sequence << " level " << level;
            EXPECT_GE(upgrade, 0.0f);
            const float coin = BuildingsConfigExtensionsIncidents::CoinValue(config, 50.0f, sequence);
            ASSERT_TRUE(std::isfinite(coin));
        }
    }
    // The 20 pairs of sequence and level make 80 calculations, so a line per failure would go far
    // beyond 4.
    EXPECT_LE(log.Count(engine::LogLevel::Error, "not finite"), 4) << "each kind of problem is written once";
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
}

INSTANTIATE_TEST_SUITE_P(BadData, ExtremeTables,
                         ::testing::Values(ExtremeCase{"HugeCaps",
                                                       [](BuildingsEvolutionConfig& c) {
                                                           c.buildingsCostMaxSequenceNumber = INT_MAX;
                                                           c.incidentsIncomeMaxSequenceNumber = INT_MAX;
                                                       }},
                                           ExtremeCase{"HugeMultipliers",
                                                       [](BuildingsEvolutionConfig& c) {
                                                           // 1e20 squared is already 1e40, beyond the float
                                                           // limit of about 3.4e38, so the income overflows
                                                           // from level 3 on.
                                                           c.singleLevelIncomeMultiplier = 1e20f;
                                                           c.evolutions[1].upgradeCostMultiplierPerLevel =
                                                               1e20f;
                                                           c.buildingsCostMaxSequenceNumber = 1000;
                                                       }},
                                           ExtremeCase{"ZeroFactorsMakeInfinityTimesZero",
                                                       [](BuildingsEvolutionConfig& c) {
                                                           // A zero first value times an overflowed power is
                                                           // infinity times zero, which is NaN and not
                                                           // infinity; a check for infinity alone would let it
                                                           // through.
                                                           c.initialIncome = 0.0f;
                                                           c.initialBuildCost = 0.0f;
                                                           c.evolutions[1].upgradeCostMultiplierPerLevel =
                                                               0.0f;  // divides the multiplier
                                                           c.consecutiveIncomeMultiplier = 1e30f;
                                                           c.consecutiveCostMultiplier = 1e30f;
                                                           c.incidentsIncomeStageMultiplyer = 1e30f;
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// 1e30^4 is far above the float limit, so the price becomes exactly FLT_MAX. Income has its own
// multiplier and still gives 10 x 1.1025 x 16 = 176.4.
TEST(ExtremeTables, AnUnaffordablePriceIsTheLargestFloat) {
    engine::Log::SetEchoToStderr(false);
    BuildingsEvolutionConfig config = DefaultTable();
    config.consecutiveCostMultiplier = 1e30f;
    EXPECT_EQ(Money::GetNextLevelUpgradeCost(config, 5, 3), FLT_MAX);
    EXPECT_FLOAT_EQ(Money::GetMoneyIncome(config, 5, 3), 10.0f * 1.05f * 1.05f * 16.0f)
        << "income is untouched";
}

class CoinValues : public ::testing::Test {
protected:
    void Build(const std::string& slotId, const std::string& type, int sequence) {
        SlotProgress& slot = world.progress().GetBuildingSlotProgress(slotId);
        slot.buildingId = type;
        slot.sequence = sequence;
        slot.powerLevel = 1;
    }
    EconomyWorld world;
    BuildingsEvolutionConfig config = DefaultTable();
};

// The value is base x 2^(sequence - 1), where the sequence is the highest among the standing
// buildings of that type, held at 10. With sequences 1 and 3 the big coin gives 50 x 4 = 200, not
// the 100 that a count of two buildings would give; sequence 14 counts as 10, so the small coin
// gives 25 x 512. With none standing the value is halved.
TEST_F(CoinValues, OneBuildingGivesTheBaseNoneGivesHalfAndTheCapHolds) {
    using Coins = BuildingsConfigExtensionsIncidents;
    EXPECT_FLOAT_EQ(Coins::GetBigCoinValue(config, "b1"), 25.0f);
    EXPECT_FLOAT_EQ(Coins::GetSmallCoinValue(config, "b1"), 12.5f);
    Build("s1", "b1", 1);
    EXPECT_FLOAT_EQ(Coins::GetBigCoinValue(config, "b1"), 50.0f);
    EXPECT_FLOAT_EQ(Coins::GetSmallCoinValue(config, "b1"), 25.0f);
    Build("s2", "b1", 3);
    EXPECT_EQ(Coins::GetCoinSequenceNumber(config, "b1"), 3);
    EXPECT_FLOAT_EQ(Coins::GetBigCoinValue(config, "b1"), 200.0f);
    Build("s3", "b1", 14);
    EXPECT_EQ(Coins::GetCoinSequenceNumber(config, "b1"), 10);
    EXPECT_FLOAT_EQ(Coins::GetSmallCoinValue(config, "b1"), 25.0f * 512.0f);
    EXPECT_FLOAT_EQ(Coins::GetSmallCoinValue(config, "b2"), 12.5f) << "other types do not count";
}

}  // namespace
}  // namespace Game::Tests
