// The player progress record: its entries, sequence rules, state transitions and saved form.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "EconomyTestSupport.h"
#include "game/economy/BuildingsEvolutionConfig.h"
#include "game/economy/PlayerProgress.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "game/persistence/RecordSerializer.h"

namespace Game::Tests {
namespace {

using T = SlotProgressTransitions;

// The returned reference is the stored entry, not a copy: a level written through it shows up in
// the map, and a second request gives the same address.
TEST(PlayerProgressRecord, AskingForAnUnknownSlotStoresOneLiveDefaultEntry) {
    PlayerProgress progress;
    SlotProgress& first = progress.GetBuildingSlotProgress("s1");
    EXPECT_EQ(first.sequence, 0);
    EXPECT_EQ(first.buildingId, "");
    first.powerLevel = 4;
    EXPECT_EQ(&progress.GetBuildingSlotProgress("s1"), &first);
    EXPECT_EQ(progress.slotsProgress.at("s1").powerLevel, 4);
    EXPECT_EQ(progress.slotsProgress.size(), 1u);
}

// A slot is built only when its sequence and level are above 0 and its id is not blank; whitespace
// counts as blank. Having been built at some point follows the highest level, so it survives
// removal: {0, 0, 7, ""} is not built but was.
TEST(PlayerProgressRecord, DerivedFlagsOfSlotStates) {
    struct Case {
        int sequence, level, levelMax;
        const char* id;
        bool built, wasBuilt;
    };
    for (const Case& c : {Case{0, 0, 0, "", false, false}, Case{1, 1, 1, "b1", true, true},
                          Case{0, 0, 7, "", false, true}, Case{1, 1, 1, " \t", false, true},
                          Case{0, 3, 3, "b1", false, true}, Case{2, 0, 0, "b1", false, false}}) {
        // The braces fill sequence, level, highest level and id in that order. Swapping the three
        // ints would still compile.
        SlotProgress slot{c.sequence, c.level, c.levelMax, c.id};
        EXPECT_EQ(slot.isBuilt(), c.built) << c.sequence << "/" << c.level << "/'" << c.id << "'";
        EXPECT_EQ(slot.wasBuiltAtSomePoint(), c.wasBuilt)
            << c.sequence << "/" << c.level << "/'" << c.id << "'";
    }
}

// The three caps differ so that a method reading the wrong one fails: sequence 9 clips to 3, 4 and
// 5. A sequence of 2 lies below the income cap and passes unchanged.
TEST(PlayerProgressRecord, SequenceClipsUseTheCapsOfTheTable) {
    BuildingsEvolutionConfig config;
    config.buildingsCostMaxSequenceNumber = 3;
    config.buildingsIncomeMaxSequenceNumber = 4;
    config.incidentsIncomeMaxSequenceNumber = 5;
    SlotProgress slot{9, 1, 1, "b1"};
    EXPECT_EQ(slot.GetSequenceNumberForBuildingCost(config), 3);
    EXPECT_EQ(slot.GetSequenceNumberForBuildingIncome(config), 4);
    EXPECT_EQ(slot.GetSequenceNumberForIncidentsIncome(config), 5);
    slot.sequence = 2;
    EXPECT_EQ(slot.GetSequenceNumberForBuildingIncome(config), 2);
}

class SlotTransitions : public ::testing::Test {
protected:
    // Looks the slot up afresh on each call, because RestartStorage replaces the record and leaves
    // older references dangling. Asking for an unknown id adds a default entry.
    const SlotProgress& Slot(const std::string& id) { return world.progress().GetBuildingSlotProgress(id); }
    EconomyWorld world;
};

// A new building gets a number one above the highest standing building of its type. With "s1" at
// 1, "s3" gets 2; once both are gone, "s4" starts at 1 again, although "s2" of the other type
// still stands.
TEST_F(SlotTransitions, FirstGetsOneAndRemovingTheOnlyOneStartsAgainAtOne) {
    ASSERT_TRUE(T::Build("s1", "b1"));
    EXPECT_EQ(Slot("s1").sequence, 1);
    EXPECT_EQ(Slot("s1").powerLevel, 1);
    ASSERT_TRUE(T::Build("s2", "b2"));
    EXPECT_EQ(Slot("s2").sequence, 1) << "types count separately";
    ASSERT_TRUE(T::Build("s3", "b1"));
    EXPECT_EQ(Slot("s3").sequence, 2);

    ASSERT_TRUE(T::Remove("s3"));
    ASSERT_TRUE(T::Remove("s1"));
    EXPECT_FALSE(Slot("s1").isBuilt());
    EXPECT_TRUE(Slot("s1").wasBuiltAtSomePoint());
    ASSERT_TRUE(T::Build("s4", "b1"));
    EXPECT_EQ(Slot("s4").sequence, 1) << "only standing buildings count";
    // Every build and removal posts one event for its slot, in call order, so "s3" appears twice:
    // built, then removed.
    EXPECT_EQ(world.changedSlots, (std::vector<std::string>{"s1", "s2", "s3", "s3", "s1", "s4"}));
}

// Building gives level 1 and 14 upgrades make it 15. The merge lifts "a" to 16 and gives it the
// higher of the sequences 1 and 2. The highest standing number is then 2, so the next building
// gets 3.
TEST_F(SlotTransitions, MergingOneAndTwoLeavesTwoAndTheNextGetsThree) {
    ASSERT_TRUE(T::Build("a", "b1"));
    ASSERT_TRUE(T::Build("b", "b1"));
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(T::Upgrade("a") && T::Upgrade("b"));
    // Drops the events of the builds and upgrades so that the check below sees only those of the
    // merge.
    world.changedSlots.clear();

    ASSERT_TRUE(T::Merge("a", "b", 12));
    EXPECT_EQ(Slot("a").sequence, 2);
    EXPECT_EQ(Slot("a").powerLevel, 16);
    EXPECT_EQ(Slot("a").powerLevelMax, 16);
    EXPECT_EQ(Slot("b").sequence, 0);
    EXPECT_EQ(Slot("b").powerLevel, 0);
    EXPECT_EQ(Slot("b").buildingId, "");
    EXPECT_EQ(Slot("b").powerLevelMax, 15) << "kept, so what it unlocked stays open";
    EXPECT_EQ(world.progress().extraPopulation, 12);
    // The emptied slot is announced before the merged one.
    EXPECT_EQ(world.changedSlots, (std::vector<std::string>{"b", "a"}));

    ASSERT_TRUE(T::Build("c", "b1"));
    EXPECT_EQ(Slot("c").sequence, 3);
}

// Level 1 plus four upgrades reaches 5. The highest level belongs to the slot and not to the
// building type, so it stays 5 when another type is built there at level 1.
TEST_F(SlotTransitions, BuildingOnAnOnceBuiltSlotKeepsItsHigherLevel) {
    ASSERT_TRUE(T::Build("s1", "b1"));
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(T::Upgrade("s1"));
    ASSERT_TRUE(T::Remove("s1"));
    ASSERT_TRUE(T::Build("s1", "b2"));
    EXPECT_EQ(Slot("s1").powerLevel, 1) << "a removed building leaves level 0";
    EXPECT_EQ(Slot("s1").powerLevelMax, 5);
}

// The test never commits by itself, so the new storage can find level 2 only if the transitions
// saved it.
TEST_F(SlotTransitions, EveryTransitionIsCommittedAtOnce) {
    ASSERT_TRUE(T::Build("s1", "b1"));
    ASSERT_TRUE(T::Upgrade("s1"));
    world.RestartStorage();
    EXPECT_EQ(Slot("s1").powerLevel, 2);
    EXPECT_EQ(Slot("s1").buildingId, "b1");
}

// Each call breaks one precondition: a free slot and a non-blank id to build, a standing building
// to upgrade or remove, and two different standing slots of one type to merge. The seven calls
// must give seven log lines and leave both the events and the saved text as they were.
TEST_F(SlotTransitions, RefusedTransitionsChangeCommitAndPostNothing) {
    ASSERT_TRUE(T::Build("a", "b1"));
    ASSERT_TRUE(T::Build("b", "b2"));
    const std::string before = world.SavedText();
    world.changedSlots.clear();
    engine::LogCapture log;
    EXPECT_FALSE(T::Build("a", "b2")) << "a building already stands there";
    EXPECT_FALSE(T::Build("c", "  "));
    EXPECT_FALSE(T::Upgrade("empty"));
    EXPECT_FALSE(T::Merge("a", "b", 0)) << "different types";
    EXPECT_FALSE(T::Merge("a", "a", 0));
    EXPECT_FALSE(T::Merge("a", "empty", 0));
    EXPECT_FALSE(T::Remove("empty"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "refused"), 7);
    EXPECT_TRUE(world.changedSlots.empty());
    EXPECT_EQ(world.SavedText(), before);
    EXPECT_EQ(Slot("a").buildingId, "b1");
}

// No EconomyWorld is created here, and its destructor clears the storage service, so the result
// does not depend on which tests ran earlier.
TEST(SlotTransitionsWithoutStorage, AreRefusedWithALogLine) {
    engine::Log::SetEchoToStderr(false);
    engine::LogCapture log;
    EXPECT_FALSE(T::Build("s1", "b1"));
    EXPECT_TRUE(log.Contains("no storage"));
}

// Values equal to their type's default are left out, but buildingId is written even when empty.
// The objects are compared whole, so an unexpected extra key fails too. Since a skinIndex of 0 is
// omitted and the field starts at -1, a saved 0 comes back as -1.
TEST(PlayerProgressJson, DefaultsAreOmittedAndDerivedFlagsWrittenWhenTrue) {
    PlayerProgress progress;
    progress.skinIndex = 0;
    progress.GetBuildingSlotProgress("built") = SlotProgress{1, 3, 3, "b1"};
    progress.GetBuildingSlotProgress("removed") = SlotProgress{0, 0, 5, ""};
    // Called for its side effect: asking for the slot creates the default entry checked below.
    progress.GetBuildingSlotProgress("never");
    const auto saved = nlohmann::json::parse(RecordSerializer::Write(progress));
    EXPECT_FALSE(saved.contains("skinIndex")) << "0 is the type's default";
    EXPECT_FALSE(saved.contains("moneyValue"));
    const auto& slots = saved.at("slotsProgress");
    EXPECT_EQ(slots.at("built"), nlohmann::json::parse(R"({"sequence":1,"powerLevel":3,"powerLevelMax":3,
        "buildingId":"b1","isBuilt":true,"wasBuiltAtSomePoint":true})"));
    EXPECT_EQ(slots.at("removed"), nlohmann::json::parse(R"({"powerLevelMax":5,"buildingId":"",
        "wasBuiltAtSomePoint":true})"));
    EXPECT_EQ(slots.at("never"), nlohmann::json::parse(R"({"buildingId":""})"));

    PlayerProgress back;
    RecordSerializer::Read(saved.dump(), back);
    EXPECT_EQ(back.skinIndex, -1) << "a skinIndex of 0 reads back as never chosen";
    EXPECT_EQ(back.slotsProgress.at("built").powerLevel, 3);
    EXPECT_TRUE(back.slotsProgress.at("removed").wasBuiltAtSomePoint());
}

// The flags are recomputed from the slot's fields, so a saved true cannot make an empty slot look
// built.
TEST(PlayerProgressJson, ReadingIgnoresDerivedFlagsAndFillsMissingFieldsWithDefaults) {
    PlayerProgress progress;
    RecordSerializer::Read(R"({"slotsProgress":{"s":{"isBuilt":true,"wasBuiltAtSomePoint":true}},
        "moneyValue":12.5,"moneyValueIncomeUtcTimestampMs":1767225600123})",
                           progress);
    EXPECT_FALSE(progress.slotsProgress.at("s").isBuilt());
    EXPECT_FALSE(progress.slotsProgress.at("s").wasBuiltAtSomePoint());
    EXPECT_EQ(progress.skinIndex, -1);
    EXPECT_FLOAT_EQ(progress.moneyValue, 12.5f);
    // The timestamp needs 64 bits; a 32-bit int or a float could not hold it exactly.
    EXPECT_EQ(progress.moneyValueIncomeUtcTimestampMs, 1767225600123);

    PlayerProgress empty;
    RecordSerializer::Read("{}", empty);
    EXPECT_TRUE(empty.slotsProgress.empty());
    EXPECT_EQ(empty.skinIndex, -1);
}

// Repeats the skinIndex rule through a real save and restart: 0 comes back as -1, while 1
// survives.
TEST(PlayerProgressJson, SkinIndexRoundTripsThroughTheStorage) {
    EconomyWorld world;
    world.progress().skinIndex = 0;
    world.progress().GetBuildingSlotProgress("s1").powerLevelMax = 2;
    // Fields edited directly are not saved by a transition, so the test has to commit before
    // restarting.
    ASSERT_TRUE(world.storage->Commit<PlayerProgress>());
    world.RestartStorage();
    EXPECT_EQ(world.progress().skinIndex, -1);
    EXPECT_EQ(world.progress().slotsProgress.at("s1").powerLevelMax, 2);
    world.progress().skinIndex = 1;
    ASSERT_TRUE(world.storage->Commit<PlayerProgress>());
    world.RestartStorage();
    EXPECT_EQ(world.progress().skinIndex, 1);
}

// The player's city survives any one unreadable value: the value falls back, the rest is kept, and
// the original text waits under the backup key.
TEST(PlayerProgressJson, OneUnreadableValueCostsOnlyThatValue) {
    const std::string city =
        R"({"slotsProgress":{"A1":{"sequence":1,"powerLevel":7,"powerLevelMax":7,"buildingId":"School"},)"
        R"("A2":{"sequence":2,"powerLevel":3,"powerLevelMax":4,"buildingId":"School"},)"
        R"("B1":{"sequence":1,"powerLevel":2,"powerLevelMax":2,"buildingId":"Park"}},"moneyInitialized":true,)"
        R"("moneyValue":12345.5,"moneyValueIncomeUtcTimestampMs":1767225600123,"offlineIncomeMoney":800,)"
        R"("extraPopulation":40,"skinIndex":1})";
    // Replaces one piece of the city text, then describes the expected loss as a change to the
    // intact record.
    struct Case {
        const char* from;
        const char* to;
        void (*fallback)(PlayerProgress&);
    };
    // The fallback depends on the value. 1e39 is above the float maximum of about 3.4e38 and
    // clamps to it, while 1e30 does not fit 64 bits and becomes 0. A quoted number or a fraction
    // in an int field gives 0, and a null slot becomes a default entry. Text after the closing
    // brace costs no value.
    const Case cases[] = {
        {"\"moneyValue\":12345.5", "\"moneyValue\":1e39",
         [](PlayerProgress& p) { p.moneyValue = std::numeric_limits<float>::max(); }},
        {"1767225600123", "1e30", [](PlayerProgress& p) { p.moneyValueIncomeUtcTimestampMs = 0; }},
        {"\"powerLevel\":3", "\"powerLevel\":\"3\"",
         [](PlayerProgress& p) { p.slotsProgress["A2"].powerLevel = 0; }},
        {"\"sequence\":2", "\"sequence\":1.5", [](PlayerProgress& p) { p.slotsProgress["A2"].sequence = 0; }},
        {R"({"sequence":1,"powerLevel":2,"powerLevelMax":2,"buildingId":"Park"})", "null",
         [](PlayerProgress& p) { p.slotsProgress["B1"] = SlotProgress{}; }},
        {"\"skinIndex\":1}", "\"skinIndex\":1}}trailing", [](PlayerProgress&) {}},
    };
    EconomyWorld world;
    const std::string backupKey = DefaultJsonStorage::BackupKey(PlayerProgress::FullName);
    // Wipes the preferences first so that a backup left by the previous case cannot satisfy the
    // check, then loads the text through a new storage. Returns the record written out again,
    // which makes results comparable as strings.
    auto load = [&](const std::string& text) {
        world.engine->preferences().DeleteAll();
        world.engine->preferences().SetString(DefaultJsonStorage::DataKey(PlayerProgress::FullName), text);
        EXPECT_TRUE(world.engine->preferences().Save());
        world.RestartStorage();
        return RecordSerializer::Write(world.progress());
    };
    const std::string whole = load(city);
    for (const Case& c : cases) {
        std::string text = city;
        // Only the first match is replaced, and replace throws if the text is not found, so each
        // from must be spelled exactly as in city.
        text.replace(text.find(c.from), std::string_view(c.from).size(), c.to);
        SCOPED_TRACE(text);
        engine::LogCapture log;
        const std::string read = load(text);
        // Starts again from the intact city for each case, so one fallback does not leak into the
        // next.
        PlayerProgress expected;
        RecordSerializer::Read(whole, expected);
        c.fallback(expected);
        EXPECT_EQ(read, RecordSerializer::Write(expected));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
        EXPECT_GE(log.Count(engine::LogLevel::Warning, "[Storage] Game.PlayerProgress"), 1);
        // Committing overwrites the data key with the repaired record; the damaged text must then
        // still be readable under the backup key.
        ASSERT_TRUE(world.storage->Commit<PlayerProgress>());
        EXPECT_EQ(world.engine->preferences().GetString(backupKey), text);
    }
}

// Calls the restore hook directly because JSON has no way to write NaN or infinity. Each repaired
// amount logs one error, and RepairMoney returns false once both are finite.
TEST(PlayerProgressMoney, NonFiniteAmountsAreRepairedWithoutTouchingTheRest) {
    engine::Log::SetEchoToStderr(false);
    PlayerProgress progress;
    progress.moneyValue = std::numeric_limits<float>::quiet_NaN();
    progress.offlineIncomeMoney = std::numeric_limits<float>::infinity();
    progress.extraPopulation = 40;
    progress.GetBuildingSlotProgress("s1") = SlotProgress{1, 2, 2, "b1"};
    engine::LogCapture log;
    progress.OnRestoredFromStorage();
    EXPECT_EQ(progress.moneyValue, 0.0f);
    EXPECT_EQ(progress.offlineIncomeMoney, 0.0f);
    EXPECT_EQ(progress.extraPopulation, 40);
    EXPECT_EQ(progress.slotsProgress.at("s1").powerLevel, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
    EXPECT_FALSE(progress.RepairMoney()) << "nothing left to repair";
}

// The next number is normally the highest plus one. INT_MAX + 1 would overflow, so the result
// stays at INT_MAX, while a type with no buildings still starts at 1.
TEST(PlayerProgressSequence, ASavedSequenceAtTheIntLimitDoesNotWrap) {
    PlayerProgress progress;
    progress.GetBuildingSlotProgress("s1") = SlotProgress{INT_MAX, 1, 1, "b1"};
    EXPECT_EQ(progress.GetNextBuildingSequenceNumber("b1"), INT_MAX);
    EXPECT_EQ(progress.GetNextBuildingSequenceNumber("b2"), 1);
}

}  // namespace
}  // namespace Game::Tests
