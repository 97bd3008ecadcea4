// House grids: the layout seeded by position, influence multipliers and evolution requirements,
// merges into bigger houses with their footprint and limit rules, downgrades, neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/Log.h"
#include "game/city/BuildingSlot.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/city/HousesStateUpdater.h"
#include "game/city/IHouseAccidentState.h"
#include "tests/game/city/CityFixture.h"

namespace {

using city_test::CityFixture;

// Describes a house covering bx by by cells with a single visual. The level of that visual serves
// as the lowest level at which the house may stand, such as 3 for the Big house.
std::string House(int bx, int by, int level) {
    return R"({"type":"HouseConfig","fields":{"blockSize":{"x":)" + std::to_string(bx) + R"(,"y":)" +
           std::to_string(by) + R"(,"z":1},"visuals":[{"level":)" + std::to_string(level) + "}]}}";
}

// Writes small house sets to a content folder and spawns grids that use them. Influence reaches
// the cells in one of two ways: Building adds a real slot plus the updater that passes its
// influence on, while SetAllInfluence writes exact values into the cells. Kind, Layout and
// CountKind then turn the result into short text that tests can compare.
class HouseGridTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        engine::Log::SetEchoToStderr(false);
        evolutionConfig.initialInfluenceRadius = 50;  // one building covers every test grid evenly
        // Kind shows only the first letter of the file name, so these four names must start with
        // different letters.
        content.Write("resources/Houses/Small.json", House(1, 1, 1));
        content.Write("resources/Houses/Other.json", House(1, 1, 1));
        content.Write("resources/Houses/Mid.json", House(1, 1, 2));
        content.Write("resources/Houses/Big.json", House(2, 2, 3));
        WriteContent("Two", R"([{"config":"Houses/Small"},{"config":"Houses/Other"}])");
        WriteContent("Merge", R"([{"config":"Houses/Small"},{"config":"Houses/Big"}])");
        // Here the limit is on the big house; in Scarce it is on the only default house.
        WriteContent("Limit", R"([{"config":"Houses/Small"},{"config":"Houses/Big","limit":2}])");
        WriteContent("Steps",
                     R"([{"config":"Houses/Small"},{"config":"Houses/Mid"},{"config":"Houses/Big"}])");
        WriteContent("Scarce", R"([{"config":"Houses/Small","limit":1}])");
        // The first pair is the multiplier range for border cells and the second the range for the
        // centre.
        content.Write("resources/Grids/Multi.json", R"({"type":"HouseGridContent","fields":{
            "minInfluenceMultiplier":[0.1,0.2],"maxInfluenceMultiplier":[3,4],"allowedConfigs":[{"config":"Houses/Small"}]}})");
    }
    void WriteContent(const std::string& name, const std::string& allowed) {
        content.Write("resources/Grids/" + name + ".json",
                      R"({"type":"HouseGridContent","fields":{"allowedConfigs":)" + allowed + "}}");
    }
    Game::HouseGrid* Grid(const std::string& contentName, int sx, int sy,
                          const std::string& position = "[0,0,0]", const std::string& extra = "") {
        // extra is pasted in right after the grid size, inside the fields, so it has to start with
        // a comma.
        return SpawnOne<Game::HouseGrid>("HouseGrid",
                                         R"({"m_content":"Grids/)" + contentName + R"(","m_gridSize":[)" +
                                             std::to_string(sx) + "," + std::to_string(sy) + "]" + extra +
                                             "}",
                                         position);
    }
    // A building at this level over the grid, and the updater that hands its influence to the cells.
    void Building(int powerLevel) {
        // The record is filled first, so the slot and the updater already find the building when
        // they wake up.
        Build("s", powerLevel);
        SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":"s","m_isUnlockedByDefault":true})",
                                     "[0.5,0,0.5]");
        SpawnOne<Game::HousesStateUpdater>("HousesStateUpdater", "{}");
    }
    static std::string Kind(const Game::HouseSlot* slot) {
        // Covers both a missing cell and a cell without a house of its own, such as one covered by
        // a bigger house.
        if (!slot || !slot->config()) return "-";
        const std::string& path = slot->config()->resourcePath();
        // "Houses/Small" becomes "S": the one character after the slash.
        return path.substr(path.find('/') + 1, 1);
    }
    static std::string Layout(const Game::HouseGrid& grid) {
        std::string text;
        // Cells are listed in the grid's own order, which the seed shuffles, so two equal texts
        // mean the same order as well as the same houses.
        for (const Game::HouseCell& cell : grid.cells())
            text += std::to_string(cell.position.x) + std::to_string(cell.position.y) +
                    Kind(cell.slot.Get()) + " ";
        return text;
    }
    // Every cell at exactly this influence, as if the buildings around gave it; the grid's next
    // frame runs a pass.
    static void SetAllInfluence(const Game::HouseGrid& grid, float influence) {
        // The values go straight to each slot with evolution 1 as the dominant one; excluded or
        // destroyed cells are passed over.
        for (const Game::HouseCell& cell : grid.cells())
            if (Game::HouseSlot* slot = cell.slot.Get())
                slot->SetBuildingsInfluence({influence, 1, {}}, false, 0);
    }
    static int CountKind(const Game::HouseGrid& grid, const std::string& kind) {
        return static_cast<int>(
            std::count_if(grid.cells().begin(), grid.cells().end(),
                          [&](const Game::HouseCell& c) { return Kind(c.slot.Get()) == kind; }));
    }
};

TEST_F(HouseGridTest, LayoutDependsOnlyOnThePositionAndIsTheSameOnEveryRun) {
    Game::HouseGrid* grid = Grid("Two", 3, 3, "[1.2,0,3.4]");
    Frames();
    // The seed fits the sum of x and z in thousandths: 1.2 + 3.4 gives 4600, and x = 7 gives 7000
    // further down.
    EXPECT_EQ(grid->seed(), 4600);
    const std::string first = Layout(*grid);
    // Pinned: the generator's sequence is defined, so this layout is the same on every platform.
    EXPECT_EQ(first, "02S 21O 12O 20S 10S 00S 22S 01O 11S ");
    // The first grid is gone before the second is made at the same place, so nothing can be
    // carried over but the position.
    engine::Object::Destroy(&grid->gameObject());
    Frames();

    Game::HouseGrid* again = Grid("Two", 3, 3, "[1.2,0,3.4]");
    Frames();
    EXPECT_EQ(Layout(*again), first);
    Game::HouseGrid* elsewhere = Grid("Two", 3, 3, "[7,0,0]");
    Frames();
    EXPECT_EQ(elsewhere->seed(), 7000);
    EXPECT_NE(Layout(*elsewhere), first);
}

TEST_F(HouseGridTest, SeedRoundsHalvesToEven) {
    struct Case {
        const char* position;
        int seed;
    };
    // In thousandths these are 2.5, 3.5 and -2.5. Rounding halves away from zero would give 3, 4
    // and -3 instead, so the first and last case tell the two rules apart.
    for (const Case c : {Case{"[0.0025,0,0]", 2}, Case{"[0.0035,0,0]", 4}, Case{"[-0.0025,0,0]", -2}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(Grid("Two", 1, 1, c.position)->seed(), c.seed);
    }
}

TEST_F(HouseGridTest, MultipliersBlendFromBorderToCentreAndNarrowGridsUseTheCentreRange) {
    struct Case {
        int sx, sy, x, y;
        float low, high;
    };
    // In a 5 x 5 grid the cell (1,1) is one step of two from border to centre, so its range is the
    // mean of both: (0.1 + 3) / 2 = 1.55 to (0.2 + 4) / 2 = 2.1.
    const Case cases[] = {
        {2, 5, 0, 0, 3, 4},        {2, 5, 1, 3, 3, 4},  // narrow: every cell from the centre range
        {5, 5, 0, 2, 0.1f, 0.2f},                       // border
        {5, 5, 1, 1, 1.55f, 2.1f},                      // halfway
        {5, 5, 2, 2, 3, 4},                             // centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + "x" + std::to_string(c.sy) + " cell " + std::to_string(c.x) +
                     "," + std::to_string(c.y));
        Game::HouseGrid* grid = Grid("Multi", c.sx, c.sy);
        Frames();
        const float m = grid->GetCell({c.x, c.y})->influenceMultiplier();
        // The multiplier is drawn from the range, so only its bounds are checked, with a little
        // slack for float rounding.
        EXPECT_GE(m, c.low - 1e-5f);
        EXPECT_LE(m, c.high + 1e-5f);
        engine::Object::Destroy(&grid->gameObject());
        Frames();
    }
}

TEST_F(HouseGridTest, EvolutionRequirementHidesTheCellUntilThatEvolutionDominates) {
    Game::HouseGrid* grid = Grid("Two", 2, 2, "[0,0,0]",
                                 R"(,"m_evolutionRequired":[{"position":[1,1],"evolutionNumber":2},
                                     {"position":[0,0],"evolutionNumber":1}])");
    Frames();
    Game::HouseSlot* waiting = grid->GetCell({1, 1});
    EXPECT_EQ(waiting->evolutionRequired(), 2);
    EXPECT_FLOAT_EQ(waiting->influenceOffset(), -2.5f);  // a full first evolution
    // Asking for the first evolution is the same as asking for none, so it is stored as 0.
    EXPECT_EQ(grid->GetCell({0, 0})->evolutionRequired(), 0);

    // The influence of 4 is plenty, but evolution 1 dominates and the cell wants 2, so its level
    // stays 0.
    waiting->SetBuildingsInfluence({4.0f, 1, {}}, false, 0);
    EXPECT_EQ(waiting->currentPowerLevelFinal(), 0);
    EXPECT_FALSE(waiting->hasHouse());
    waiting->SetBuildingsInfluence({4.0f, 2, {}}, false, 0);
    // With evolution 2 dominant the offset applies: 4 - 2.5 = 1.5, which is level 1 and enough for
    // a house.
    EXPECT_FLOAT_EQ(waiting->currentInfluenceFinal().influence, 1.5f);
    EXPECT_TRUE(waiting->hasHouse());
}

TEST_F(HouseGridTest, TwoByTwoNeedsAllFourCellsPresentAndStrong) {
    struct Case {
        const char* name;
        const char* extra;
        int bigHouses;
    };
    // Big needs level 3 in all four cells. The last case asks for evolution 3 in one cell, which a
    // building at level 30, the end of the second evolution, does not provide.
    const Case cases[] = {
        {"all strong", "", 1},
        {"one cell missing", R"(,"m_excludedCells":[[1,1]])", 0},
        {"one cell too weak", R"(,"m_evolutionRequired":[{"position":[1,0],"evolutionNumber":3}])", 0},
    };
    Building(30);  // about 5 everywhere: level 5
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::HouseGrid* grid = Grid("Merge", 2, 2, "[0,0,0]", c.extra);
        Frames();
        Post("s");  // the updater has started already: hand the new cells their influence
        Frames(2);
        EXPECT_EQ(CountKind(*grid, "B"), c.bigHouses);
        if (c.bigHouses == 1) {
            // The big house belongs to the cell at its lowest corner. The other three stay without
            // a kind, yet HouseInCell leads from any of them back to that cell.
            EXPECT_EQ(Kind(grid->GetCell({0, 0})), "B");
            EXPECT_EQ(CountKind(*grid, "-"), 3) << "the covered cells carry no kind";
            EXPECT_EQ(grid->HousesAmount(), 1);
            EXPECT_EQ(grid->HouseInCell(1, 1), grid->GetCell({0, 0}));
        }
        engine::Object::Destroy(&grid->gameObject());
        Frames();
    }
}

TEST_F(HouseGridTest, ABigHouseStandsFromExactlyItsMinimumLevelAndStaysPut) {
    // The big house's minimum level is 3: power levels are the whole part of the influence.
    struct Case {
        float influence;
        int bigHouses;
    };
    // 2.99 counts as level 2 and falls short, while 3.0 is just enough. 3.99 and 4.0 lie on both
    // sides of the next level and must not change the outcome.
    const Case cases[] = {{2.99f, 0}, {3.0f, 1}, {3.99f, 1}, {4.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("influence " + std::to_string(c.influence));
        Game::HouseGrid* grid = Grid("Merge", 2, 2);
        Frames();
        // Written to the cells directly, because these borders need exact values that a building's
        // influence would not give.
        SetAllInfluence(*grid, c.influence);
        Frames(2);
        EXPECT_EQ(CountKind(*grid, "B"), c.bigHouses);
        // Later checks at the same influence leave the houses alone: nothing is broken up to be
        // merged again.
        const std::string before = Layout(*grid);
        // Starts after the first merge, so only upgrades made by the repeated passes are counted.
        engine::LogCapture changes(engine::LogLevel::Debug);
        for (int pass = 0; pass < 3; ++pass) {
            // Downgrading comes before upgrading in each pass, so a house wrongly broken up would
            // be merged again and show up in the log count.
            grid->TryToDowngradeHouseGrid(false);
            grid->TryToUpgradeHouseGrid(false);
        }
        EXPECT_EQ(Layout(*grid), before);
        EXPECT_EQ(changes.Count("is upgraded"), 0);
        engine::Object::Destroy(&grid->gameObject());
        Frames();
    }
}

// Stands in for the burning logic of the fires on a house cell's object.
class FakeAccident final : public Game::IHouseAccidentState {
public:
    // Both answers come from public fields, so a test can start an accident and end it again on
    // the same object.
    int fireLevel() const override { return fire; }
    bool isBurnt() const override { return burnt; }
    int fire = 0;
    bool burnt = false;
};

TEST_F(HouseGridTest, AHouseOnFireOrBurntAnywhereInTheFootprintIsLeftOutOfMerges) {
    struct Case {
        const char* name;
        Game::CellPosition at;  // the cell with the accident
        int fire;
        bool burnt;
        int bigHouses;
    };
    // The big house would start at (0,0), so (1,1) and (0,1) are cells it would only cover. An
    // accident there must block the merge just as one at the origin does.
    const Case cases[] = {
        {"nothing happened", {1, 1}, 0, false, 1},
        {"the origin on fire", {0, 0}, 2, false, 0},
        {"a covered cell on fire", {1, 1}, 1, false, 0},
        {"a covered cell burnt", {0, 1}, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game::HouseGrid* grid = Grid("Merge", 2, 2);
        Frames();
        // Attached before the influence is set, so the first pass that could merge already sees
        // the accident.
        auto* accident = grid->GetCell(c.at)->gameObject().AddComponent<FakeAccident>();
        accident->fire = c.fire;
        accident->burnt = c.burnt;
        SetAllInfluence(*grid, 5.0f);
        Frames(2);
        EXPECT_EQ(CountKind(*grid, "B"), c.bigHouses);
        if (c.bigHouses == 0) {
            // Once the fire is out, the next pass merges.
            accident->fire = 0;
            accident->burnt = false;
            // Runs the pass by hand. The influence of 5 is still in the cells, so only the
            // accident had been holding the merge back.
            grid->TryToUpgradeHouseGrid(false);
            EXPECT_EQ(CountKind(*grid, "B"), 1);
        }
        engine::Object::Destroy(&grid->gameObject());
        Frames();
    }
}

TEST_F(HouseGridTest, FallingInfluenceBreaksBigHousesIntoDefaultOnes) {
    // The building and updater come before the grid here, so the new cells get their influence
    // without an extra event.
    Building(30);
    Game::HouseGrid* grid = Grid("Merge", 2, 2);
    Frames(2);
    ASSERT_EQ(CountKind(*grid, "B"), 1);
    Build("s", 1);  // level 1 is below the big house's minimum of 3
    Post("s");
    Frames(2);
    EXPECT_EQ(CountKind(*grid, "B"), 0);
    // All four cells of the broken house get a default 1x1 house back, the covered ones included.
    EXPECT_EQ(CountKind(*grid, "S"), 4);
}

TEST_F(HouseGridTest, LimitStopsMergesOnceReached) {
    struct Case {
        const char* contentName;
        int bigHouses;
    };
    Building(30);
    // Eight rows take at least three 2x2 houses however the seeded order places them.
    for (const Case c : {Case{"Merge", 3}, Case{"Limit", 2}}) {
        SCOPED_TRACE(c.contentName);
        // In a grid two cells wide, each big house fills two rows and fewer than two free rows may
        // remain between houses. Two houses would account for at most 2 x 2 + 3 = 7 of the 8 rows,
        // so a third always fits.
        Game::HouseGrid* grid = Grid(c.contentName, 2, 8);
        Frames();
        Post("s");
        Frames(2);
        // With the limit the count is exact, since a third house would have had room. Without it
        // the order of placement decides between three and four.
        if (c.bigHouses == 2)
            EXPECT_EQ(CountKind(*grid, "B"), 2);
        else
            EXPECT_GE(CountKind(*grid, "B"), 3);
        engine::Object::Destroy(&grid->gameObject());
        Frames();
    }
}

TEST_F(HouseGridTest, AHouseThatCanGrowIsNotHeldBackByItsOwnKind) {
    // Small and Mid share one target list (both 1x1) that holds Mid itself; a Mid cell must still
    // become a big house whatever order its seed gives the list.
    Building(30);
    // Six positions give six seeds, from 0 to 6100, and so different orders of the target list.
    for (const char* position : {"[0,0,0]", "[0.3,0,0]", "[1,0,0]", "[2.7,0,0]", "[4,0,0]", "[6.1,0,0]"}) {
        SCOPED_TRACE(position);
        Game::HouseGrid* grid = Grid("Steps", 2, 2, position);
        Frames();
        Post("s");
        // Several passes leave room for a cell to go from Small to Mid before it becomes part of a
        // big house.
        for (int pass = 0; pass < 3; ++pass) grid->TryToUpgradeHouseGrid(false);
        // A 2x2 house fits this grid in one place only, with its origin at (0,0).
        EXPECT_EQ(Kind(grid->GetCell({0, 0})), "B");
        engine::Object::Destroy(&grid->gameObject());
        Frames();
    }
}

TEST_F(HouseGridTest, UsedUpDefaultHousesAreReportedAndChangeNothing) {
    // Has to exist before the grid, because the first error is logged while the grid fills its
    // cells.
    engine::LogCapture log;
    Game::HouseGrid* grid = Grid("Scarce", 2, 2);
    Frames();
    // Three of the four cells find no house left, yet the message must appear once and not once
    // per cell.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't place any default house!"), 1);
    EXPECT_EQ(CountKind(*grid, "S"), 1);
    const std::string before = Layout(*grid);
    // Breaking up houses needs default houses to put in their place. With none left the call only
    // logs its own error, and the layout stays as it was.
    grid->TryToDowngradeHouseGrid(true);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Can't downgrade houses without proper 1x1 default houses!"),
              1);
    EXPECT_EQ(Layout(*grid), before);
}

TEST_F(HouseGridTest, NeighboursAreTheDistinctHousesAroundAndRandomHouseIsOneOfThem) {
    Building(1);
    Game::HouseGrid* grid = Grid("Two", 3, 3);
    Frames(2);
    // With every cell holding its own 1x1 house, the distinct neighbours are simply the
    // surrounding cells: 8 in the middle, 3 in a corner, 5 at an edge.
    ASSERT_EQ(grid->HousesAmount(), 9);
    struct Case {
        int x, y;
        size_t neighbours;
    };
    for (const Case c : {Case{1, 1, 8}, Case{0, 0, 3}, Case{2, 1, 5}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const auto around = grid->Neighbours(grid->GetCell({c.x, c.y}));
        EXPECT_EQ(around.size(), c.neighbours);
        // The house asked about must not be among its own neighbours.
        EXPECT_EQ(std::find(around.begin(), around.end(), grid->GetCell({c.x, c.y})), around.end());
    }
    // Column 3 lies outside a 3 x 3 grid, and such a position gives null.
    EXPECT_EQ(grid->HouseInCell(3, 0), nullptr);
    EXPECT_TRUE(grid->Neighbours(nullptr).empty());
    Game::HouseSlot* random = grid->RandomHouse();
    ASSERT_NE(random, nullptr);
    EXPECT_TRUE(random->hasHouse());

    Build("s", 0);  // no influence: no houses at all
    Post("s");
    // Checked right after the post, without a frame: the influence and the count change within the
    // event.
    EXPECT_EQ(grid->HousesAmount(), 0);
    EXPECT_EQ(grid->RandomHouse(), nullptr);
    EXPECT_TRUE(grid->Neighbours(grid->GetCell({1, 1})).empty());
}

// The count and the draw are kept between changes: each way a house comes or goes must reach them.
TEST_F(HouseGridTest, TheHouseCountFollowsEveryWayAHouseComesOrGoes) {
    Building(1);
    Game::HouseGrid* grid = Grid("Two", 3, 3);
    Frames(2);
    ASSERT_EQ(grid->HousesAmount(), 9);
    Game::HouseSlot* corner = grid->GetCell({0, 0});
    // Remembered before it is taken away, so that the same kind can be given back later.
    const Game::HouseConfig* kind = corner->config();
    corner->SetHouseConfig(nullptr, false, 0);
    EXPECT_EQ(grid->HousesAmount(), 8) << "a kind taken away";
    corner->SetHouseConfig(kind, false, 0);
    EXPECT_EQ(grid->HousesAmount(), 9) << "a kind given back";

    grid->SetEnabled(false);
    // Disabling the grid takes no houses away, and the next change shows that the count is still
    // kept up meanwhile.
    EXPECT_EQ(grid->HousesAmount(), 9);
    corner->SetHouseConfig(nullptr, false, 0);
    EXPECT_EQ(grid->HousesAmount(), 8) << "a change while the grid is disabled";
    grid->SetEnabled(true);
    // Also shows that enabling the grid again does not count a change twice: one house given back
    // adds exactly one.
    corner->SetHouseConfig(kind, false, 0);
    EXPECT_EQ(grid->HousesAmount(), 9) << "enabled again";

    // A house object destroyed under the grid (nothing in the game does) is never drawn, and
    // leaves the count at the next change heard.
    engine::Object::DestroyImmediate(&grid->GetCell({1, 1})->gameObject());
    // A single draw could miss a leftover entry by luck. If the destroyed house were still one of
    // nine drawn evenly, 50 draws would all miss it in only about 0.3 % of runs.
    for (int i = 0; i < 50; ++i) {
        Game::HouseSlot* random = grid->RandomHouse();
        ASSERT_NE(random, nullptr);
        ASSERT_TRUE(engine::IsAlive(random));
    }
    corner->SetHouseConfig(nullptr, false, 0);
    // Nine houses less the destroyed one and the corner: this change is the one that makes the
    // grid drop both from the count.
    EXPECT_EQ(grid->HousesAmount(), 7);
}

}  // namespace
