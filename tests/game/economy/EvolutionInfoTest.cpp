// Where power levels lie in the evolution table, and what follows from it: looks and cars.
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Template.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsConfigExtensionsEvolution.h"
#include "game/economy/BuildingsEvolutionConfig.h"
#include "game/economy/SlotProgress.h"

namespace Game::Tests {
namespace {

using Evo = BuildingsConfigExtensionsEvolution;

// One power level and the lookup results expected for it. Progress pairs read as {current, max},
// so {4, 5} means four of five.
struct InfoCase {
    int powerLevel;
    int evolutionNumber;
    int evolutionIndex;  // which table entry `evolution` points at
    Progress levelsInCurrentStar;
    Progress starsInCurrentEvolution;
    Progress starsTotal;
    Progress levelsTotal;
    bool nextIsStar;
    bool nextIsEvolution;
    bool isMax;
};

class EvolutionInfoTable : public ::testing::TestWithParam<InfoCase> {};

// The pointer check compares addresses, so the info must refer to the entry inside
// config.evolutions and not to a copy. The config therefore has to outlive the info.
TEST_P(EvolutionInfoTable, TwoEvolutionsOfThreeStarsOfFiveLevels) {
    const InfoCase& c = GetParam();
    BuildingsEvolutionConfig config;
    config.evolutions = TwoDefaultEvolutions();
    const BuildingEvolutionInfo info = Evo::GetEvolutionInfo(config, c.powerLevel);
    EXPECT_EQ(info.currentEvolutionNumber, c.evolutionNumber);
    EXPECT_EQ(info.evolution, &config.evolutions[static_cast<size_t>(c.evolutionIndex)]);
    EXPECT_EQ(info.levelsInCurrentStar, c.levelsInCurrentStar);
    EXPECT_EQ(info.starsInCurrentEvolution, c.starsInCurrentEvolution);
    EXPECT_EQ(info.starsTotalAccumulated, c.starsTotal);
    EXPECT_EQ(info.levelsTotalAccumulated, c.levelsTotal);
    EXPECT_EQ(info.nextLevelUpIsStar(), c.nextIsStar);
    EXPECT_EQ(info.nextLevelUpIsEvolution(), c.nextIsEvolution);
    EXPECT_EQ(info.isMaxLevel(), c.isMax);
}

// Each default evolution spans 3 x 5 = 15 levels. A finished star normally rolls over, so level 5
// reads 0/5 with one star, but the last level of an evolution stays full: 15 reads 5/5 and 3/3,
// and 16 opens the second entry at 1/5. Level 29 is 14 into the second evolution, giving two stars
// and 4/5. Levels above 30 clamp to 30 and negative ones to 0. At the top, nextIsEvolution stays
// true beside isMax, so isMax has to be asked separately.
INSTANTIATE_TEST_SUITE_P(
    Levels, EvolutionInfoTable,
    ::testing::Values(
        // level, number, entry, in star, in evolution, stars total, levels total, star?, evolution?, max?
        InfoCase{0, 0, 0, {0, 5}, {0, 3}, {0, 6}, {0, 30}, false, false, false},
        InfoCase{4, 1, 0, {4, 5}, {0, 3}, {0, 6}, {4, 30}, true, false, false},
        InfoCase{5, 1, 0, {0, 5}, {1, 3}, {1, 6}, {5, 30}, false, false, false},
        InfoCase{15, 1, 0, {5, 5}, {3, 3}, {3, 6}, {15, 30}, false, true, false},
        InfoCase{16, 2, 1, {1, 5}, {0, 3}, {3, 6}, {16, 30}, false, false, false},
        InfoCase{29, 2, 1, {4, 5}, {2, 3}, {5, 6}, {29, 30}, true, false, false},
        InfoCase{30, 2, 1, {5, 5}, {3, 3}, {6, 6}, {30, 30}, false, true, true},
        InfoCase{31, 2, 1, {5, 5}, {3, 3}, {6, 6}, {30, 30}, false, true, true},
        InfoCase{2147483647, 2, 1, {5, 5}, {3, 3}, {6, 6}, {30, 30}, false, true, true},
        InfoCase{-7, 0, 0, {0, 5}, {0, 3}, {0, 6}, {0, 30}, false, false, false}),
    [](const auto& info) {
        // GoogleTest names allow no minus sign, so -7 becomes Minus7.
        const int level = info.param.powerLevel;
        return (level < 0 ? "Minus" : "Level") + std::to_string(level < 0 ? -level : level);
    });

// The name becomes the test's suffix, so it must be unique and made of letters and digits.
struct BadTableCase {
    const char* name;
    std::vector<Evolution> evolutions;
};

class UnusableEvolutionTable : public ::testing::TestWithParam<BadTableCase> {};

// The capture starts before the loop, so four lookups on one config must produce a single error
// between them, not one per call. Level 1000000 also checks that the fallback clamps to its own 15
// levels.
TEST_P(UnusableEvolutionTable, FallsBackToOneDefaultEvolutionWithOneLogLine) {
    BuildingsEvolutionConfig config;
    config.evolutions = GetParam().evolutions;
    engine::LogCapture log;
    for (int level : {0, 1, 7, 1000000}) {
        const BuildingEvolutionInfo info = Evo::GetEvolutionInfo(config, level);
        ASSERT_NE(info.evolution, nullptr);
        EXPECT_EQ(info.levelsTotalAccumulated.max, 15) << "one default evolution of 3 x 5 levels";
        EXPECT_LE(info.levelsTotalAccumulated.current, 15);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "evolution table"), 1);
}

// Sets only the two counts whose product gives the levels of an evolution; the other fields keep
// their defaults.
Evolution WithLevels(int stars, int levelsPerStar) {
    Evolution e;
    e.starsCount = stars;
    e.levelsPerStar = levelsPerStar;
    return e;
}

// Two rows pair a bad entry with a default one, and the total must still be 15: a plain sum for
// NegativeStars would give -15 + 15 = 0. In TooManyLevels, 50000 x 50000 is 2,500,000,000, which
// is more than a 32-bit int holds (2,147,483,647).
INSTANTIATE_TEST_SUITE_P(BadData, UnusableEvolutionTable,
                         ::testing::Values(BadTableCase{"Empty", {}},
                                           BadTableCase{"ZeroLevelsPerStar", {Evolution{}, WithLevels(3, 0)}},
                                           BadTableCase{"NegativeLevelsPerStar", {WithLevels(3, -5)}},
                                           BadTableCase{"NegativeStars", {WithLevels(-3, 5), Evolution{}}},
                                           BadTableCase{"TooManyLevels", {WithLevels(50000, 50000)}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The slot's current level is 0 while its highest is 20. Houses follow the current level and get
// evolution number 0; roads and decorations follow the highest, and 20 lies past 15, so they get
// number 2.
TEST(EvolutionInfoBySlot, InfluenceTypePicksCurrentOrHighestLevel) {
    BuildingsEvolutionConfig config;
    config.evolutions = TwoDefaultEvolutions();
    SlotProgress merged;  // its building was merged away after reaching level 20
    merged.powerLevelMax = 20;
    EXPECT_EQ(Evo::GetEvolutionInfo(merged, InfluenceType::Houses, config).currentEvolutionNumber, 0);
    EXPECT_EQ(Evo::GetEvolutionInfo(merged, InfluenceType::Roads, config).currentEvolutionNumber, 2);
    EXPECT_EQ(
        Evo::GetEvolutionInfo(merged, InfluenceType::Decorations, config).levelsTotalAccumulated.current, 20);
    engine::LogCapture log;
    // An influence type that is not handled counts as level 0 and is logged, so the caller still
    // gets a usable number.
    EXPECT_EQ(Evo::GetPowerLevelForInfluence(merged, static_cast<InfluenceType>(7)), 0);
    EXPECT_TRUE(log.Contains("influenceType"));
}

// Looks and cars need templates and a building list, so they read a small content folder.
class BuildingLooks : public ::testing::Test {
protected:
    // The templates must be written before LoadTemplate asks for them. The config objects hold
    // pointers to the fixture's own members, so a test that edits building or table changes what
    // the lookups see.
    void SetUp() override {
        for (int i = 0; i < 4; ++i)
            content.Write("templates/Look" + std::to_string(i) + ".json",
                          R"({"objects":[{"name":"Look)" + std::to_string(i) + R"("}]})");
        all.evolutionConfig.value = &table;
        table.evolutions = TwoDefaultEvolutions();
        table.evolutions[1].carsCount = 3;
        building.buildingId = "b1";
        for (int i = 0; i < 4; ++i)
            building.visualPrefabs.push_back({engine::Resources::LoadTemplate("Look" + std::to_string(i))});
        all.buildings.push_back({&building});
    }
    // The look index the slot shows, or -1 for none.
    int LookAt(int powerLevel, const std::string& id = "b1") {
        SlotProgress slot;
        slot.buildingId = id;
        slot.powerLevel = powerLevel;
        slot.sequence = 1;
        const engine::TemplateRef look = Evo::GetVisualPrefab(slot, all);
        // Looks are matched by template identity. The null check keeps an empty result from
        // matching a prefab that failed to load.
        for (size_t i = 0; i < building.visualPrefabs.size(); ++i)
            if (look.value && look.value == building.visualPrefabs[i].value) return static_cast<int>(i);
        return -1;
    }

    // Declaration order matters: the engine is built from content's path, and all points at table
    // and building, which are destroyed after it.
    testing_support::TempContent content;
    testing_support::TestEngine engine{content.path()};
    BuildingsEvolutionConfig table;
    BuildingConfig building;
    AllBuildingsConfig all;
};

// The look index follows the total stars: level 5 gives 1 and level 10 gives 2. Level 15 completes
// the third star but still shows 2, and index 3 appears at 16. Level 20 has four stars, yet only
// indices 0 to 3 exist, so it stays at 3.
TEST_F(BuildingLooks, StarCompletingAnEvolutionShowsOnlyAfterEvolvingAndTheLastLookStays) {
    // Without the last template, LookAt would report -1 for the higher levels and hide the real
    // cause.
    ASSERT_TRUE(building.visualPrefabs[3]);
    struct Case {
        int level;
        int look;
    };
    for (const Case& c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{10, 2}, Case{14, 2}, Case{15, 2},
                          Case{16, 3}, Case{20, 3}, Case{30, 3}, Case{99, 3}})
        EXPECT_EQ(LookAt(c.level), c.look) << "level " << c.level;
    EXPECT_EQ(LookAt(5, "unknown"), -1);
    building.visualPrefabs.clear();
    EXPECT_EQ(LookAt(5), -1);
}

// Level 15 still belongs to the first evolution with its default of one car; 16 moves to the
// second entry's three, and 500 clamps to it. The slot's sequence stays 0 here, so the count does
// not depend on the slot being built.
TEST_F(BuildingLooks, CarsFollowTheEvolutionOfTheLevel) {
    SlotProgress slot;
    slot.buildingId = "b1";
    struct Case {
        int level;
        int cars;
    };
    for (const Case& c : {Case{0, 1}, Case{15, 1}, Case{16, 3}, Case{500, 3}}) {
        slot.powerLevel = c.level;
        EXPECT_EQ(Evo::GetCarsAmount(slot, all), c.cars) << "level " << c.level;
    }
    slot.buildingId = "B1";  // ids compare case-sensitively
    EXPECT_EQ(Evo::GetCarsAmount(slot, all), 0);
}

// From "a", the search skips "a" itself, "b" for its level and "c" for its type. Both "e" and "d"
// qualify, so their order in the list decides.
TEST(MergePartner, FirstLiveSlotOfSameTypeAndLevelThatIsNotItself) {
    PlayerProgress progress;
    auto put = [&](const std::string& id, const std::string& type, int level) {
        SlotProgress& s = progress.GetBuildingSlotProgress(id);
        s.buildingId = type;
        s.powerLevel = level;
        s.sequence = level > 0 ? 1 : 0;
    };
    put("a", "b1", 15);
    put("b", "b1", 14);
    put("c", "b2", 15);
    put("d", "b1", 15);
    put("e", "b1", 15);
    // Both empty slots share a blank type and level 0, so only the rule that a partner must be
    // live keeps them from pairing.
    put("empty1", "", 0);
    put("empty2", "", 0);
    std::string other;
    EXPECT_TRUE(Evo::TryToFindAnotherBuildingForEvolving(progress, "a", {"a", "b", "c", "e", "d"}, other));
    EXPECT_EQ(other, "e") << "the tracker's order decides";
    // A failed search must also clear the output, which still holds "e" from the call before.
    EXPECT_FALSE(Evo::TryToFindAnotherBuildingForEvolving(progress, "a", {"a", "b", "c", "gone"}, other));
    EXPECT_EQ(other, "");
    EXPECT_FALSE(Evo::TryToFindAnotherBuildingForEvolving(progress, "nowhere", {"a", "d"}, other));
    EXPECT_FALSE(Evo::TryToFindAnotherBuildingForEvolving(progress, "empty1", {"empty2"}, other));
    // GetBuildingSlotProgress would add an entry for an unknown id, so the search has to look ids
    // up without it.
    EXPECT_EQ(progress.slotsProgress.count("gone"), 0u) << "looking does not create entries";
}

}  // namespace
}  // namespace Game::Tests
