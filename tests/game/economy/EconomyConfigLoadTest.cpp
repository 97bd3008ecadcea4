// The economy's configuration assets read from content files through the engine.
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Template.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/EconomyTypes.h"
#include "game/economy/HouseConfig.h"
#include "game/economy/HouseGridContent.h"
#include "game/economy/PopulationConfig.h"
#include "tests/support/TestEngine.h"

namespace Game {
namespace {

// Loads the economy's configuration objects from small JSON files and checks the fields that
// arrive. SetUp writes a valid set of buildings, templates and an evolution table into temporary
// content, and tests add further files of their own before they load them. An asset is found by
// its path below resources, its references to other assets and templates are followed, and fields
// missing from the JSON keep their defaults. Content with mistakes is expected to load all the
// same and to leave a message in the log.
class EconomyConfigLoad : public ::testing::Test {
protected:
    // Runs once before the tests of this suite; the types must be registered before a load can
    // turn a type name such as BuildingConfig in the JSON into an object.
    static void SetUpTestSuite() { RegisterEconomyTypes(); }
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        content.Write("templates/Buildings/Hut.json", R"({"objects":[{"name":"Hut"}]})");
        content.Write("templates/Cars/Van.json", R"({"objects":[{"name":"Van"}]})");
        content.Write("resources/AllBuildingsConfig.json", R"({"type":"AllBuildingsConfig","fields":{
            "buildings":["Buildings/b1","Buildings/b2"],
            "evolutionConfig":"Economy/Evolution"}})");
        content.Write("resources/Buildings/b1.json", R"({"type":"BuildingConfig","fields":{
            "buildingId":"b1","title":"Fire station","starIcon":"StarRed","buildingIcon":"FireStation",
            "carTextIconName":"Car","carPrefab":"Cars/Van","visualPrefabs":["Buildings/Hut","Buildings/Hut"],
            "starIconColor":"#FF0000"}})");
        content.Write("resources/Buildings/b2.json",
                      R"({"type":"BuildingConfig","fields":{"buildingId":"b2"}})");
        content.Write("resources/Economy/Evolution.json", R"({"type":"BuildingsEvolutionConfig","fields":{
            "initialMoney":500,"offlineIncomeMaxTimeHours":3,
            "evolutions":[{"starsCount":2},{"levelsPerStar":4,"incomeMultiplier":2.5}]}})");
    }
    // Declared before engine because engine is built from its path; members are built in this
    // order and destroyed in reverse, so the content outlasts the engine.
    testing_support::TempContent content;
    testing_support::TestEngine engine{content.path()};
};

TEST_F(EconomyConfigLoad, BuildingsAndEvolutionTableWithDefaultsForMissingFields) {
    engine::LogCapture log;
    const AllBuildingsConfig* all = AllBuildingsConfig::LoadAndRegister();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(AllBuildingsConfig::Registered(), all);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);

    const BuildingConfig* fire = nullptr;
    ASSERT_TRUE(all->TryGetBuildingById("b1", fire));
    EXPECT_EQ(fire->title, "Fire station");
    EXPECT_EQ(fire->starIcon, "StarRed");
    EXPECT_EQ(fire->starIconColor, (engine::Color{1, 0, 0, 1}));
    EXPECT_TRUE(fire->carPrefab);
    ASSERT_EQ(fire->visualPrefabs.size(), 2u);
    EXPECT_TRUE(fire->visualPrefabs[1]);

    const BuildingConfig* plain = all->GetBuildingById("b2");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->carPrefab) << "no cars";
    EXPECT_EQ(plain->starIcon, "");
    EXPECT_EQ(plain->starIconColor, (engine::Color{50 / 255.0f, 137 / 255.0f, 217 / 255.0f, 1}));
    // Ids are compared with their case: B2 does not find b2.
    EXPECT_EQ(all->GetBuildingById("B2"), nullptr);

    const BuildingsEvolutionConfig& table = all->GetEvolutionConfig();
    EXPECT_FLOAT_EQ(table.initialMoney, 500.0f);
    EXPECT_EQ(table.offlineIncomeMaxTimeHours, 3);
    EXPECT_FLOAT_EQ(table.initialBuildCost, 30.0f);
    EXPECT_FLOAT_EQ(table.singleLevelIncomeMultiplier, 1.05f);
    EXPECT_FLOAT_EQ(table.offlineIncomeMultiplier, 0.1f);
    EXPECT_EQ(table.offlineIncomeMinTimeSeconds, 300);
    EXPECT_EQ(table.incidentsIncomeMaxSequenceNumber, 10);
    EXPECT_FLOAT_EQ(table.incidentsIncomeStageMultiplyer, 2.0f);
    ASSERT_EQ(table.evolutions.size(), 2u);
    // The first evolution sets just starsCount and the second leaves it out, so the pair shows
    // that a partly filled entry takes its defaults field by field.
    EXPECT_EQ(table.evolutions[0].starsCount, 2);
    EXPECT_EQ(table.evolutions[0].levelsPerStar, 5);
    EXPECT_EQ(table.evolutions[1].starsCount, 3);
    EXPECT_EQ(table.evolutions[1].carsCount, 1);
    EXPECT_FLOAT_EQ(table.evolutions[1].upgradeCostMultiplierPerLevel, 1.25f);
    EXPECT_FLOAT_EQ(table.evolutions[1].influenceValuePerStar, 0.5f);
    // Level 11 is the first of the second evolution (2 x 5 levels before it).
    EXPECT_FLOAT_EQ(BuildingsConfigExtensionsCurrency::GetMoneyIncome(table, 1, 11),
                    10.0f * BuildingsConfigExtensionsCurrency::Pow(1.05f, 10) * 2.5f);
    // Services outlives the test, so the registration is taken back before the engine that loaded
    // the object goes away.
    Services::Set<const AllBuildingsConfig>(nullptr);
}

TEST_F(EconomyConfigLoad, BadContentIsReportedWhenLoaded) {
    // Holds three mistakes at once: no evolutionConfig, a path without a file at index 1, and b1
    // listed twice.
    content.Write("resources/Bad/All.json", R"({"type":"AllBuildingsConfig","fields":{
        "buildings":["Buildings/b1","Buildings/missing","Buildings/b1"]}})");
    content.Write("resources/Bad/Evolution.json", R"({"type":"BuildingsEvolutionConfig","fields":{
        "evolutions":[{"levelsPerStar":0}]}})");
    content.Write("resources/Bad/Population.json",
                  R"({"type":"PopulationConfig","fields":{"populationBase":5}})");
    engine::LogCapture log;
    auto all = engine::Resources::Load<AllBuildingsConfig>("Bad/All");
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(log.Contains("no evolutionConfig"));
    EXPECT_TRUE(log.Contains("'b1' is listed twice"));
    EXPECT_TRUE(log.Contains("buildings/1"));
    // GetEvolutionConfig returns a reference, so a table must exist even when none was loaded.
    EXPECT_EQ(all->GetEvolutionConfig().initialMoney, 120.0f) << "the default table stands in";
    // A table with levelsPerStar 0 is reported but still handed out, so a successful load alone
    // does not prove a table usable.
    EXPECT_NE(engine::Resources::Load<BuildingsEvolutionConfig>("Bad/Evolution"), nullptr);
    EXPECT_TRUE(log.Contains("levelsPerStar <= 0"));
    auto population = engine::Resources::Load<PopulationConfig>("Bad/Population");
    ASSERT_NE(population, nullptr);
    EXPECT_EQ(population->populationBase, 5);
    EXPECT_TRUE(log.Contains("milestones is empty"));
}

TEST_F(EconomyConfigLoad, HouseKindsAndGridContentWithTheirDefaults) {
    content.Write("templates/Houses/Small.json", R"({"objects":[{"name":"Small"}]})");
    content.Write("templates/Houses/SmallEvolved.json", R"({"objects":[{"name":"SmallEvolved"}]})");
    content.Write("templates/Houses/Big.json", R"({"objects":[{"name":"Big"}]})");
    content.Write("resources/Houses/Burnt.json",
                  R"({"type":"BurntHouseConfig","fields":{"variants":["Houses/Big"]}})");
    // The visuals are out of level order, with level 3 twice and a level 0, so the choice cannot
    // rest on position alone.
    content.Write("resources/Houses/Small.json", R"({"type":"HouseConfig","fields":{
        "blockSize":{"x":2,"z":3},"allowedRotationFixed":true,"allowedRotationFixedOptions":[90],
        "burntVisuals":"Houses/Burnt",
        "visuals":[{"level":3,"visualPrefabs":["Houses/Big"]},
                   {"level":1,"visualPrefabs":["Houses/Small","Houses/SmallEvolved"]},
                   {"level":3,"visualPrefabs":["Houses/Small"]},
                   {"level":0,"visualPrefabs":["Houses/Small"]}]}})");
    content.Write("resources/Houses/Grid.json", R"({"type":"HouseGridContent","fields":{
        "upgradeCheckTimerRange":[2,2],
        "allowedConfigs":[{"config":"Houses/Small","limit":4},{"config":"Houses/Small"}]}})");

    auto grid = engine::Resources::Load<HouseGridContent>("Houses/Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->minInfluenceMultiplier, engine::Vec2(1, 1));
    EXPECT_EQ(grid->upgradeAnimationDelayRange, engine::Vec2(0.2f, 2.5f));
    EXPECT_EQ(grid->gizmosColor, (engine::Color{0, 0, 1, 1}));
    // Both ends of this range are 2, which makes the random value exact; the wider delay range can
    // only be checked by its bounds.
    EXPECT_FLOAT_EQ(grid->upgradeCheckTimerRandom(), 2.0f);
    const float delay = grid->upgradeAnimationDelayRandom();
    EXPECT_TRUE(delay >= 0.2f && delay <= 2.5f) << delay;
    ASSERT_EQ(grid->allowedConfigs.size(), 2u);
    EXPECT_EQ(grid->allowedConfigs[0].limit, 4);
    EXPECT_EQ(grid->allowedConfigs[1].limit, 0);

    const HouseConfig& house = *grid->allowedConfigs[0].config;
    EXPECT_EQ(house.blockSize, (Vector3Int{2, 1, 3})) << "a missing y keeps its default";
    ASSERT_TRUE(house.burntVisuals);
    EXPECT_EQ(house.burntVisuals->variants.size(), 1u);
    // The level 0 entry counts for the minimum although GetVisualPrefab does not pick it.
    EXPECT_EQ(house.GetMinLevel(), 0);
    EXPECT_EQ(house.GetMaxLevel(), 3);
    EXPECT_FLOAT_EQ(house.RandomRotationDegrees(), 90.0f);

    // The look is found in two steps: the entry with the highest level not above the one asked,
    // then the prefab at evolution - 1, clipped to that entry's array. Level 2 therefore uses the
    // level 1 entry, where evolution 2 gives index 1 and 9 is clipped to the same; evolution 0 is
    // clipped to index 0. Level 50 uses the first level 3 entry, whose only prefab also serves
    // evolution 2.
    auto nameOf = [&](int level, int evolution) -> std::string {
        engine::TemplateRef look = house.GetVisualPrefab(level, evolution);
        return look ? look.value->path() : "none";
    };
    EXPECT_EQ(nameOf(0, 1), "none") << "level 0 entries never qualify";
    EXPECT_EQ(nameOf(1, 0), "Houses/Small");
    EXPECT_EQ(nameOf(2, 2), "Houses/SmallEvolved");
    EXPECT_EQ(nameOf(2, 9), "Houses/SmallEvolved") << "clipped to the array";
    EXPECT_EQ(nameOf(50, 2), "Houses/Big") << "the first of equal levels wins";

    HouseConfig empty;
    // Without visuals the minimum is 999999 and the maximum 0, so a range from minimum to maximum
    // contains no level.
    EXPECT_EQ(empty.GetMinLevel(), 999999);
    EXPECT_EQ(empty.GetMaxLevel(), 0);
    EXPECT_EQ(empty.blockSize, (Vector3Int{1, 1, 1}));
    EXPECT_FLOAT_EQ(empty.RandomRotationDegrees(), 0.0f);
    empty.allowedRotationFixed = true;
    EXPECT_FLOAT_EQ(empty.RandomRotationDegrees(), 0.0f) << "no options: no turn";
}

}  // namespace
}  // namespace Game
