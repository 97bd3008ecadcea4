// Population: milestones, people per house, one recomputation per frame after level changes, the
// events it publishes, merges that keep the population; happiness from damage shares.
#include <gtest/gtest.h>

#include <vector>

#include "game/city/BuildingSlot.h"
#include "game/city/HappinessCalculator.h"
#include "game/city/HappinessIndicator.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/city/HousesStateUpdater.h"
#include "game/city/Population.h"
#include "game/city/PopulationConfigExtensions.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "tests/game/city/CityFixture.h"

namespace {

using city_test::CityFixture;

// Takes the required populations in ascending order, one milestone per number.
Game::PopulationConfig Thresholds(std::vector<int> values) {
    Game::PopulationConfig config;
    for (int v : values) config.milestones.push_back({v});
    return config;
}

// Past the last threshold, milestones repeat at intervals of that threshold, here 600: 1200, 1800
// and so on. So 1250 is milestone 4, with 50 people since 1200 and 550 to go until 1800. A
// negative population is counted from 0 (100 to go), though the total is reported as given.
TEST(PopulationSummaryTest, MilestonesCountReachedThresholdsAndRepeatPastTheLast) {
    const Game::PopulationConfig config = Thresholds({100, 300, 600});
    struct Case {
        int population, number, since, till;
    };
    const Case cases[] = {
        {50, 0, 50, 50},    {100, 1, 0, 200},  {300, 2, 0, 300}, {650, 3, 50, 550},
        {1250, 4, 50, 550}, {1800, 5, 0, 600}, {-20, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.population);
        const Game::PopulationSummary s = Game::GetPopulationSummary(config, c.population);
        EXPECT_EQ(s.populationTotal, c.population);
        EXPECT_EQ(s.currentMilestoneNumber, c.number);
        EXPECT_EQ(s.populationSinceLastMilestone, c.since);
        EXPECT_EQ(s.populationTillNextMilestone, c.till);
    }
    // Progress is the part of the current stretch already covered: 50 / (50 + 550).
    EXPECT_FLOAT_EQ(Game::GetPopulationSummary(config, 650).populationMilestoneProgress(), 50.0f / 600.0f);
}

// An empty table has no threshold to repeat, and a last threshold of 0 would make the repeat
// interval 0. Both fall back to milestone 0 with full progress and log one error per table, hence
// 2.
TEST(PopulationSummaryTest, UnusableTablesAreReportedWithoutDividingByZero) {
    engine::LogCapture log;
    for (const auto& table : {Thresholds({}), Thresholds({0})}) {
        const Game::PopulationSummary s = Game::GetPopulationSummary(table, 40);
        EXPECT_EQ(s.currentMilestoneNumber, 0);
        EXPECT_FLOAT_EQ(s.populationMilestoneProgress(), 1.0f);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "milestones"), 2);
}

// Sets up a base of 10 people, 2 per house level in the first evolution and 5 in the second, and
// milestones at 20 and 60. What the population reports is collected in vectors, so tests can check
// how often and in which order it happened.
class PopulationTest : public CityFixture {
protected:
    // The order matters: the config is written before the component that names it is spawned, and
    // the listeners are attached before any frame runs, so the very first recomputation is
    // recorded too.
    void SetUp() override {
        CityFixture::SetUp();
        content.Write("resources/Population.json",
                      R"({"type":"PopulationConfig","fields":{"populationBase":10,
            "populationPerHouseLevel":[2,5],"milestones":[{"populationRequired":20},{"populationRequired":60}]}})");
        population = SpawnOne<Game::Population>("Population", R"({"m_populationConfig":"Population"})");
        population->onPopulationRecalculated.AddListener(
            [this](bool initial) { recalculated.push_back(initial); });
        valueEvents = bus.Subscribe<Game::OnPopulationValueUpdated>(
            [this](const Game::OnPopulationValueUpdated& e) { values.push_back(e.currentPopulation); });
        milestoneEvents = bus.Subscribe<Game::OnPopulationMilestoneUpdated>(
            [this](const Game::OnPopulationMilestoneUpdated& e) {
                milestones.push_back(e.currentMilestone);
            });
    }
    // A bare house slot without a grid; tests give it its influence by hand.
    Game::HouseSlot* Cell() { return engine::GameObject::Create("Cell")->AddComponent<Game::HouseSlot>(); }

    Game::Population* population = nullptr;
    std::vector<bool> recalculated;
    std::vector<int> values, milestones;
    // Declared after the vectors, so these handles are released before the vectors their callbacks
    // write to.
    std::shared_ptr<Game::ISubscription> valueEvents, milestoneEvents;
};

TEST_F(PopulationTest, HousePopulationIsLevelTimesPeopleOfTheDominatingEvolution) {
    struct Case {
        float influence;
        int evolution;
        int people;
    };
    // People are the whole power level times the entry for the evolution: 3.7 gives level 3, and 3
    // x 2 = 6. Evolution numbers outside the two entries use the nearest one: evolution 3 takes 5
    // (2 x 5 = 10), evolution 0 takes 2 (2 x 2 = 4).
    const Case cases[] = {{0.00005f, 1, 0}, {3.7f, 1, 6}, {3.0f, 2, 15}, {2.0f, 3, 10}, {2.0f, 0, 4}};
    Game::HouseSlot* cell = Cell();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.influence) + " evolution " + std::to_string(c.evolution));
        cell->SetBuildingsInfluence({c.influence, c.evolution, {}}, false, 0);
        EXPECT_EQ(population->CalculateSlotPopulation(*cell), c.people);
    }
}

TEST_F(PopulationTest, FirstComputationIsQuietAndLevelChangesInOneFrameGiveOneRecomputation) {
    // Set before the first frame, since that is where the initial computation runs.
    progress().extraPopulation = 15;  // 25 people: milestone 1 already reached
    Frames();
    EXPECT_EQ(population->currentPopulation(), 25);
    EXPECT_EQ(population->currentMilestone(), 1);
    EXPECT_EQ(recalculated, std::vector<bool>{true});
    EXPECT_TRUE(values.empty()) << "opening the game shows no old milestone";

    Game::HouseSlot* cell = Cell();
    cell->SetBuildingsInfluence({4.0f, 2, {}}, false, 0);  // 20 people
    // Three posts before a single run of frames must collapse into one recomputation, giving 10 +
    // 15 + 4 x 5 = 45. That is still short of the milestone at 60, so no milestone event follows.
    Post("a");
    Post("b");
    Post("c");
    Frames();
    EXPECT_EQ(recalculated, (std::vector<bool>{true, false}));
    EXPECT_EQ(values, std::vector<int>{45});
    EXPECT_TRUE(milestones.empty());

    Post("a");  // same population: nothing
    Frames();
    EXPECT_EQ(values.size(), 1u);

    // 10 + 40 + 20 = 70 passes the threshold of 60, so the value event is joined by a milestone
    // event.
    progress().extraPopulation = 40;
    Post("a");
    Frames();
    EXPECT_EQ(values.back(), 70);
    EXPECT_EQ(milestones, std::vector<int>{2});
}

TEST_F(PopulationTest, NoHousesAndNoMergesIsTheBase) {
    Frames();
    EXPECT_EQ(population->CalculateCurrentPopulation(), 10);
}

// Plays a merge in steps: empty one slot, measure the loss, bank it in extraPopulation, then raise
// the survivor. Raising the survivor first would hide part of the loss in the measurement.
TEST_F(PopulationTest, MergingKeepsThePopulation) {
    content.Write("resources/Houses/Small.json",
                  R"({"type":"HouseConfig","fields":{"visuals":[{"level":1}]}})");
    content.Write("resources/Grids/Small.json",
                  R"({"type":"HouseGridContent","fields":{"allowedConfigs":[{"config":"Houses/Small"}]}})");
    Build("a", 15);
    Build("b", 15);
    SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":"a"})", "[0,0,0]");
    SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":"b"})", "[2,0,0]");
    auto* updater = SpawnOne<Game::HousesStateUpdater>("HousesStateUpdater", "{}");
    auto* grid = SpawnOne<Game::HouseGrid>("HouseGrid", R"({"m_content":"Grids/Small","m_gridSize":[4,2]})");
    Frames(2);
    const int before = population->CalculateCurrentPopulation();
    // Without this guard an empty grid would let the rest pass while comparing nothing but the
    // base.
    ASSERT_GT(before, 10);
    // The grid estimate covers houses alone, so the base of 10 is taken off.
    EXPECT_EQ(population->CalculateApproximateGridPopulation(*grid), before - 10);

    // The merge: the partner is emptied, the survivor goes up a level; the people lost are kept.
    Record("b") = {0, 0, 15, ""};
    // Called directly so that the houses reflect the emptied slot before the loss is measured. The
    // emptied record keeps its highest level of 15, but houses go by the current level.
    updater->UpdateHouseLevels(false);
    const int afterRemoval = population->CalculateCurrentPopulation();
    ASSERT_LT(afterRemoval, before);
    // If the population fell from 100 to 70, 30 would be added here, bringing it back to 100
    // before the survivor grows.
    progress().extraPopulation += before - afterRemoval;
    Build("a", 16);
    Post("b");
    Post("a");
    Frames();
    // At least, not exactly: the survivor's new level may bring in more people on top of those
    // kept.
    EXPECT_GE(population->currentPopulation(), before);
}

// A damage source whose counts the test sets at will, standing for roads and houses alike.
class FakeDamage : public Game::IHappinessSource {
public:
    Game::HappinessCounts counts;
    // Adds to the total rather than assigning, so contributions from several sources sum up.
    void AddHappinessCounts(Game::HappinessCounts& total) const override {
        total.roadConnections += counts.roadConnections;
        total.damagedRoads += counts.damagedRoads;
        total.housesBurning += counts.housesBurning;
        total.housesBurnt += counts.housesBurnt;
        total.housesTotal += counts.housesTotal;
    }

protected:
    // Registers under the interface type, because nothing hands this object to the calculator
    // directly.
    void Awake() override { Game::ObjectTrackerExtensions::Track<Game::IHappinessSource>(this); }
};

using HappinessTest = CityFixture;

// 30 lies halfway between 10 and 50, so its value is halfway between 40 and 20; 75 likewise gives
// 10. Below the first point the value stays 40, beyond the last it stays 0, and a curve without
// points gives 0.
TEST_F(HappinessTest, CurvesInterpolateBetweenPointsAndStayFlatBeyondThem) {
    using Point = Game::HappinessCalculator::HappinessInfluence;
    const std::vector<Point> curve{{10, 40}, {50, 20}, {100, 0}};
    struct Case {
        float percent, value;
    };
    for (const Case c : {Case{0, 40}, Case{10, 40}, Case{30, 30}, Case{75, 10}, Case{100, 0}, Case{250, 0}}) {
        SCOPED_TRACE(c.percent);
        EXPECT_FLOAT_EQ(Game::HappinessCalculator::CalculateInfluence(curve, c.percent), c.value);
    }
    EXPECT_FLOAT_EQ(Game::HappinessCalculator::CalculateInfluence({}, 30), 0.0f);
}

TEST_F(HappinessTest, HappinessFromDamageSharesIsShownEveryIntervalWithinBounds) {
    // The calculator refers to the indicator by object id 1, which is the first root returned.
    auto roots = Spawn(R"({"objects":[
        {"id":1,"name":"Indicator","components":[{"type":"HappinessIndicator","fields":{"m_icons":[
            {"sprite":"Sad","value":0},{"sprite":"Fine","value":60},{"sprite":"Happy","value":90}]}}]},
        {"id":2,"name":"Happiness","components":[{"type":"HappinessCalculator","fields":{"m_indicator":1,
            "m_updateInterval":1,"m_destroyedRoadsInfluence":[{"percent":0,"value":45},{"percent":100,"value":0}],
            "m_destroyedBuildingsInfluence":[{"percent":0,"value":55.5},{"percent":50,"value":0}]}}]}]})");
    auto* indicator = roots[0]->GetComponent<Game::HappinessIndicator>();
    Frames();
    EXPECT_EQ(indicator->value(), 100) << "45 + 55.5 rounded up, shown at most 100";
    EXPECT_EQ(indicator->valueText(), "100%");
    EXPECT_EQ(indicator->iconSprite(), "Happy");

    auto* damage = engine::GameObject::Create("Damage")->AddComponent<FakeDamage>();
    // Burning and burnt houses both count as damaged: (1 + 1) / 8 = 25 percent, halfway along a
    // curve that ends at 50, so 27.75. Half the roads give 22.5; the sum 50.25 rounds up to 51.
    damage->counts = {10, 5, 1, 1, 8};  // half the roads, a quarter of the houses
    Frames(30);
    EXPECT_EQ(indicator->value(), 100) << "not before the interval has run out";
    Frames(40);
    EXPECT_EQ(indicator->value(), 51);  // ceil(45 x 0.5 + 55.5 x 0.5)
    // 51 is below the 60 needed for the middle icon, so the one starting at 0 is shown.
    EXPECT_EQ(indicator->iconSprite(), "Sad");

    // All houses are damaged, 100 percent, which lies beyond the last point at 50 and so stays at
    // 0. The sum of 0 is then lifted to the minimum shown.
    damage->counts = {10, 10, 4, 4, 8};  // everything damaged: both curves give 0
    Frames(60);
    EXPECT_EQ(indicator->value(), 50) << "never below the minimum";
    EXPECT_EQ(indicator->valueText(), "50%");
}

}  // namespace
