// The money keeper: starting money, spending and rewards, income per frame, saving, offline income.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "EconomyTestSupport.h"
#include "engine/core/GameObject.h"
#include "game/core/Events.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/Currency.h"
#include "game/economy/SlotProgressTransitions.h"

namespace Game::Tests {
namespace {

// Checks the component that keeps the player's money: it grants the starting sum, takes prices,
// adds rewards and income, and saves. The fixture's world supplies storage, an event bus and a
// clock that tests can shift; results are read from the component, the record, the saved text and
// the announced amounts. The first frame or money call grants the starting sum and starts the
// income clock. Income is kept once calculated, so slots and table are set up before that. Offline
// income is worked out from the stored clock and left waiting in the record.
class CurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.evolutions = TwoDefaultEvolutions();
        currency = AddCurrency();
    }
    Currency* AddCurrency() {
        auto* c = engine::GameObject::Create("Currency")->AddComponent<Currency>();
        c->SetConfig(&table);
        return c;
    }
    // One standing building of sequence 1, level 1: it earns initialIncome per second.
    void BuildingEarning(float incomePerSecond) {
        // Currency reads the table through the pointer it was given, so this change needs no
        // SetConfig as long as the income has not been calculated yet.
        table.initialIncome = incomePerSecond;
        world.progress().GetBuildingSlotProgress("s1") = SlotProgress{1, 1, 1, "b1"};
    }
    // Reads the committed text, not the live record, so something must have been saved first:
    // parse throws on text that is not JSON. A record without moneyValue reads as 0.
    float SavedMoney() {
        const auto saved = nlohmann::json::parse(world.SavedText());
        return saved.value("moneyValue", 0.0f);
    }

    EconomyWorld world;
    BuildingsEvolutionConfig table;
    Currency* currency = nullptr;
};

TEST_F(CurrencyTest, ABrandNewRecordStartsWithTheInitialMoneyAndTheIncomeClock) {
    EXPECT_EQ(Services::Get<Currency>(), currency);
    world.engine.Frames(1);
    EXPECT_TRUE(world.progress().moneyInitialized);
    EXPECT_FLOAT_EQ(world.progress().moneyValue, 120.0f);
    EXPECT_EQ(world.progress().moneyValueIncomeUtcTimestampMs, engine::Time::UtcNowMilliseconds());
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 120.0f);
    world.progress().moneyValue = 7.0f;
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 7.0f) << "the starting money is given once";
}

TEST_F(CurrencyTest, SpendingAllTheMoneySucceedsAndMoreIsRefusedWithoutAnyChange) {
    // No frame has run yet, so the call has to grant the 120 itself before it compares the price.
    ASSERT_TRUE(currency->TryToSpendMoney(120.0f));
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 0.0f);
    EXPECT_EQ(world.spent, std::vector<float>{120.0f});
    EXPECT_FLOAT_EQ(SavedMoney(), 0.0f);
    EXPECT_TRUE(nlohmann::json::parse(world.SavedText()).value("moneyInitialized", false)) << "committed";

    engine::LogCapture log;
    EXPECT_FALSE(currency->TryToSpendMoney(0.01f));
    EXPECT_FALSE(currency->TryToSpendMoney(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(currency->TryToSpendMoney(-50.0f)) << "a negative price would be a gift";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "refused to spend"), 2);
    EXPECT_EQ(world.spent.size(), 1u);
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 0.0f);
}

TEST_F(CurrencyTest, RewardsAddAfterTheStartingMoneyAndAreCommitted) {
    currency->AddMoneyFixedAmount(30.0f);
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 150.0f);
    EXPECT_FLOAT_EQ(SavedMoney(), 150.0f);
    EXPECT_EQ(world.received, std::vector<float>{30.0f});
}

// 120 + FLT_MAX rounds to FLT_MAX, and the second reward would overflow to infinity without a
// limit. The infinite reward is dropped and not announced, so received holds two entries. A NaN
// already in the record reads as 0.
TEST_F(CurrencyTest, MoneyNeverBecomesInfiniteOrNaN) {
    engine::LogCapture log;
    currency->AddMoneyFixedAmount(FLT_MAX);
    currency->AddMoneyFixedAmount(FLT_MAX);
    EXPECT_EQ(currency->GetMoneyAmount(), FLT_MAX);
    currency->AddMoneyFixedAmount(std::numeric_limits<float>::infinity());
    EXPECT_EQ(currency->GetMoneyAmount(), FLT_MAX);
    EXPECT_EQ(world.received.size(), 2u);
    EXPECT_TRUE(std::isfinite(SavedMoney()));

    world.progress().moneyValue = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(currency->GetMoneyAmount(), 0.0f);
    EXPECT_TRUE(log.Contains("moneyValue is not a finite number"));
}

// A frame counts for 0.2 s at the most: 3 s at 10 per second add 2, giving 122, and the frame of
// 0.1 s then adds its full 1.
TEST_F(CurrencyTest, AFrameOfThreeSecondsAddsOnlyTwoTenthsOfASecondOfIncome) {
    BuildingEarning(10.0f);
    currency->GetMoneyAmount();
    world.engine.Frames(1, 3.0f);
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 122.0f);
    world.engine.Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 123.0f);
    EXPECT_FLOAT_EQ(currency->GetMoneyIncomePerSecond(), 10.0f);
}

// Sequence 9 earns 10 x 2^5 = 320 and a slot with an empty buildingId earns nothing, so the sum is
// 330. Offline income is a tenth of that: 118800 per hour and 237600 for the cap of two hours.
TEST_F(CurrencyTest, IncomeCountsEveryStandingBuildingOfTheRecordWithItsClippedSequence) {
    auto& slots = world.progress().slotsProgress;
    slots["a"] = SlotProgress{1, 1, 1, "b1"};
    slots["b"] = SlotProgress{9, 1, 1, "b1"};  // earns as sequence 6
    slots["gone"] = SlotProgress{0, 0, 4, ""};
    EXPECT_FLOAT_EQ(currency->GetSingleBuildingMoneyIncomePerSecond(slots["b"]), 320.0f);
    EXPECT_FLOAT_EQ(currency->GetSingleBuildingMoneyIncomePerSecond(slots["gone"]), 0.0f);
    EXPECT_FLOAT_EQ(currency->GetMoneyIncomePerSecond(), 330.0f);
    EXPECT_FLOAT_EQ(currency->OfflineIncomePerHour(), 330.0f * 0.1f * 3600.0f);
    EXPECT_FLOAT_EQ(currency->MaxOfflineIncome(), 330.0f * 0.1f * 3600.0f * 2.0f);
}

// The kept sum must be out of use before the first listener runs, or a listener ahead of the
// currency on the bus would read the old income. The steps give 20, then 10 + 10.5 = 20.5 after
// the upgrade, then 10.5 when the first building goes.
TEST_F(CurrencyTest, TheKeptIncomeFollowsEveryChangeOfTheSlotsAtOnce) {
    BuildingEarning(10.0f);
    EXPECT_FLOAT_EQ(currency->GetMoneyIncomePerSecond(), 10.0f);
    // A listener that reads the income inside the announcement, before the currency hears of it.
    std::vector<float> seen;
    auto early = world.bus->Subscribe<OnBuildingSlotLevelChanged>(
        [&](const OnBuildingSlotLevelChanged&) { seen.push_back(currency->GetMoneyIncomePerSecond()); });
    const float second = BuildingsConfigExtensionsCurrency::GetMoneyIncome(table, 1, 2);
    struct Step {
        const char* name;
        std::function<bool()> change;
        float income;
    };
    const Step steps[] = {
        {"built", [] { return SlotProgressTransitions::Build("s2", "b2"); }, 10.0f + 10.0f},
        {"upgraded", [] { return SlotProgressTransitions::Upgrade("s2"); }, 10.0f + second},
        {"removed", [] { return SlotProgressTransitions::Remove("s1"); }, second},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        seen.clear();
        ASSERT_TRUE(step.change());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_FLOAT_EQ(seen[0], step.income);
        EXPECT_FLOAT_EQ(currency->GetMoneyIncomePerSecond(), step.income);
    }
    // A hand-made change announced on the bus, a new table and a new record are seen too.
    world.progress().slotsProgress["s2"].powerLevel = 1;
    // Direct writes bypass the transitions, so the test posts the event they would have sent.
    world.bus->Post(OnBuildingSlotLevelChanged{"s2"});
    EXPECT_FLOAT_EQ(currency->GetMoneyIncomePerSecond(), 10.0f);
    table.initialIncome = 3.0f;
    currency->SetConfig(&table);
    EXPECT_FLOAT_EQ(currency->GetMoneyIncomePerSecond(), 3.0f);
    // The level 1 set by hand was not committed, so the reload brings back level 2: 3 x 1.05 =
    // 3.15.
    world.RestartStorage();  // reads back the last commit: s2 at level 2
    EXPECT_FLOAT_EQ(currency->GetMoneyIncomePerSecond(),
                    BuildingsConfigExtensionsCurrency::GetMoneyIncome(table, 1, 2));
    // The handler holds references to locals of this test and must not outlive them.
    early->Unsubscribe();
}

// Frames of 0.2 s count in full, so the save after 15 s holds about 150 more than the first one.
// One second later about 14 s of the new interval are left.
TEST_F(CurrencyTest, TheMoneyIsSavedEveryFifteenSecondsOfPlay) {
    BuildingEarning(10.0f);
    currency->AddMoneyFixedAmount(0.0f);  // a first save to compare with
    const float first = SavedMoney();
    world.engine.Frames(70, 0.2f);  // 14 s
    EXPECT_FLOAT_EQ(SavedMoney(), first);
    world.engine.Frames(10, 0.2f);  // 16 s
    EXPECT_GT(SavedMoney(), first + 140.0f);
    EXPECT_GT(currency->saveToStorageTimeout(), 13.0f) << "the interval restarts after a save";
}

TEST_F(CurrencyTest, WithoutAConfigTheRegisteredAllBuildingsConfigIsUsed) {
    BuildingsEvolutionConfig registered;
    registered.initialMoney = 500.0f;
    AllBuildingsConfig all;
    all.evolutionConfig.value = &registered;
    Services::Set<const AllBuildingsConfig>(&all);
    currency->SetConfig(nullptr);
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 500.0f);
    // Services would otherwise keep a pointer to a local that ends with this test.
    Services::Set<const AllBuildingsConfig>(nullptr);
}

// Adding the second instance replaces the registered one. Destroying the first must then leave the
// registration alone, or Services would return null while a currency still runs.
TEST_F(CurrencyTest, OnlyTheRegisteredInstanceRemovesItsRegistration) {
    Currency* second = AddCurrency();
    EXPECT_EQ(Services::Get<Currency>(), second);
    engine::Object::Destroy(&currency->gameObject());
    world.engine.Frames(1);
    EXPECT_EQ(Services::Get<Currency>(), second);
    engine::Object::Destroy(&second->gameObject());
    world.engine.Frames(1);
    EXPECT_EQ(Services::Get<Currency>(), nullptr);
}

struct OfflineCase {
    const char* name;
    float incomePerSecond;
    double absenceSeconds;
    float waitingBefore;
    float expected;  // what the check returns and leaves in the record
};

class OfflineIncome : public CurrencyTest, public ::testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineIncome, PaysTenPercentOfTheIncomeForTheAbsenceWithinItsLimits) {
    const OfflineCase& c = GetParam();
    BuildingEarning(c.incomePerSecond);
    // Starts the income clock before the shift; a clock still at 0 would earn nothing, whatever
    // the absence.
    currency->GetMoneyAmount();
    world.progress().offlineIncomeMoney = c.waitingBefore;
    world.engine.clock().ShiftUtc(static_cast<int64_t>(c.absenceSeconds * 1000.0));
    const bool paysOut = c.expected > 0.0f && c.absenceSeconds >= 300.0;
    engine::LogCapture log;

    EXPECT_FLOAT_EQ(currency->RecalculateOfflineIncome(), c.expected);
    EXPECT_FLOAT_EQ(world.progress().offlineIncomeMoney, c.expected);
    // The clock moves to now in all cases, also when nothing is earned or time ran backwards, so
    // the same absence is not counted twice.
    EXPECT_EQ(world.progress().moneyValueIncomeUtcTimestampMs, engine::Time::UtcNowMilliseconds());
    if (paysOut) {
        ASSERT_EQ(world.offline.size(), 1u);
        EXPECT_FLOAT_EQ(world.offline[0], c.expected);
    } else {
        EXPECT_TRUE(world.offline.empty());
    }
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 120.0f) << "offline income is paid by its popup, not here";
}

// The amount is income x 0.1 x seconds, with the sum of old and new held at two hours' worth and
// cleared below 100. At 10 per second, 600 s add 600, so 1000 becomes 1600, but 7000 stops at 10 x
// 0.1 x 7200 = 7200. At 1 per second, 1000 s give exactly 100 and stay, 999 s give 99.9 and go. An
// absence under 300 s leaves the waiting amount as it is and announces nothing.
INSTANTIATE_TEST_SUITE_P(
    Absences, OfflineIncome,
    ::testing::Values(OfflineCase{"FourMinutesEarnNothing", 10.0f, 240.0, 0.0f, 0.0f},
                      OfflineCase{"OneHour", 10.0f, 3600.0, 0.0f, 3600.0f},
                      OfflineCase{"FiveHoursEarnLikeTwo", 10.0f, 5 * 3600.0, 0.0f, 7200.0f},
                      OfflineCase{"TinyIncomeIsBelowTheMinimumAndCleared", 0.1f, 5 * 3600.0, 0.0f, 0.0f},
                      OfflineCase{"EarlierIncomeIsKeptAndAddedTo", 10.0f, 600.0, 1000.0f, 1600.0f},
                      OfflineCase{"EarlierIncomeStaysUnderTheCap", 10.0f, 600.0, 7000.0f, 7200.0f},
                      OfflineCase{"ExactlyTheMinimumValueIsKept", 1.0f, 1000.0, 0.0f, 100.0f},
                      OfflineCase{"JustBelowTheMinimumValueIsCleared", 1.0f, 999.0, 0.0f, 0.0f},
                      OfflineCase{"ExactlyTheMinimumTimeEarns", 10.0f, 300.0, 0.0f, 300.0f},
                      OfflineCase{"JustBelowTheMinimumTimeKeepsWhatWaits", 10.0f, 299.9, 500.0f, 500.0f},
                      OfflineCase{"AClockSetBackEarnsNothing", 10.0f, -3600.0, 0.0f, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyTest, OfflineIncomeWritesItsLogLines) {
    BuildingEarning(10.0f);
    currency->GetMoneyAmount();
    world.engine.clock().ShiftUtc(3600 * 1000);
    engine::LogCapture log;
    currency->RecalculateOfflineIncome();
    EXPECT_TRUE(log.Contains("[OfflineIncome] Time passed: 3600.0s"));
    EXPECT_TRUE(log.Contains("[OfflineIncome] Income per second: 1/s"));
    EXPECT_TRUE(log.Contains("[OfflineIncome] New money: 3.6k"));
    EXPECT_TRUE(log.Contains("[OfflineIncome] Total money: 3.6k"));

    table.initialIncome = 0.1f;
    currency->SetConfig(&table);  // the income is kept until the table is set again
    world.engine.clock().ShiftUtc(5 * 3600 * 1000);
    // The 3600 from the first check still waits, but the cap under the changed table is 0.1 x 0.1
    // x 7200 = 72, so the total falls to 72 and is below the minimum of 100.
    currency->RecalculateOfflineIncome();
    EXPECT_TRUE(log.Contains("[OfflineIncome] Won't show, it's too small: 72 / 100 coins."));
}

TEST_F(CurrencyTest, AnAbsenceDuringPlayIsAnnouncedOnTheNextFrameOnly) {
    BuildingEarning(10.0f);
    world.engine.Frames(2);
    world.engine.clock().ShiftUtc(3600 * 1000);
    world.engine.Frames(1);
    ASSERT_EQ(world.offline.size(), 1u);
    EXPECT_NEAR(world.offline[0], 3600.0f, 0.1f) << "the hour and one frame";
    // The clock was moved on with the payment, so these frames see only their own short time, well
    // below 300 s.
    world.engine.Frames(5);
    EXPECT_EQ(world.offline.size(), 1u);
    EXPECT_EQ(world.progress().offlineIncomeMoney, world.offline[0]) << "waits for its popup";
}

// No frame or money call has run, so the clock is still 0. Read as a real time it would be a huge
// absence and pay the full cap of 7200.
TEST_F(CurrencyTest, ANeverStartedIncomeClockEarnsNoOfflineIncome) {
    BuildingEarning(10.0f);
    ASSERT_EQ(world.progress().moneyValueIncomeUtcTimestampMs, 0);
    EXPECT_FLOAT_EQ(currency->RecalculateOfflineIncome(), 0.0f);
    EXPECT_TRUE(world.offline.empty());
    EXPECT_EQ(world.progress().moneyValueIncomeUtcTimestampMs, engine::Time::UtcNowMilliseconds());
}

// Only the engine is set up here, without EconomyWorld. The starting 120 is granted and spent from
// all the same, and the missing storage is logged once although two money calls are made.
TEST(CurrencyWithoutStorage, KeepsWorkingUnsavedWithALogLine) {
    engine::Log::SetEchoToStderr(false);
    testing_support::TestEngine engine;
    engine::LogCapture log;
    auto* currency = engine::GameObject::Create("Currency")->AddComponent<Currency>();
    BuildingsEvolutionConfig table;
    currency->SetConfig(&table);
    EXPECT_TRUE(currency->TryToSpendMoney(20.0f));
    EXPECT_FLOAT_EQ(currency->GetMoneyAmount(), 100.0f);
    EXPECT_EQ(log.Count("no storage is registered"), 1);
}

}  // namespace
}  // namespace Game::Tests
