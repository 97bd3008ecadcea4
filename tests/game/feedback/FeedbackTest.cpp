// What the city shows of its state: slot markers and building models, the upgrade arrow, house
// models and their turns, and the money counter.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/MeshShape.h"
#include "game/city/BuildingSlot.h"
#include "game/city/DecorationLine.h"
#include "game/city/HouseSlot.h"
#include "game/city/IHouseAccidentState.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/Currency.h"
#include "game/feedback/BuildingSlotVisual.h"
#include "game/feedback/BuildingUpgradeIndicator.h"
#include "game/feedback/CurrencyCounter.h"
#include "game/feedback/HouseSlotVisual.h"
#include "tests/game/feedback/FeedbackFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using feedback_test::FeedbackFixture;

// Slots here are wired through JSON text instead of setters: each test spawns a slot with its
// visual, compares what is switched on under it, then edits the slot's record and compares again.
class SlotVisualTest : public FeedbackFixture {
protected:
    // Borrowed pointers into one spawned slot. The struct owns nothing, so it is good for as long
    // as the spawned objects live.
    struct SlotObjects {
        Game::BuildingSlot* slot = nullptr;
        Game::BuildingSlotVisual* visual = nullptr;
        Game::BuildingUpgradeIndicator* arrow = nullptr;
        engine::GameObject* locked = nullptr;
        engine::GameObject* unlocked = nullptr;
        engine::GameObject* built = nullptr;
        engine::Transform* container = nullptr;
    };
    // Builds the slot's JSON by joining strings. The numeric ids are the wiring: the visual's
    // m_buildingSlot 2 is the BuildingSlot component, 10 to 13 are the three markers and the model
    // container, and the arrow's 2, 3 and 21 point at the slot, its visual and its animation. A
    // renumbered object needs its references changed too. The same ids return in each call, as
    // each call spawns a document of its own.
    SlotObjects SpawnSlot(const std::string& slotId, bool open, int milestone,
                          const std::string& position = "[0,0,0]") {
        const auto roots =
            Spawn(R"({"objects":[{"id":1,"name":"Slot )" + slotId + R"(","position":)" + position +
                  R"(,"components":[
            {"type":"BuildingSlot","id":2,"fields":{"m_slotId":")" +
                  slotId + R"(","m_isUnlockedByDefault":)" + (open ? "true" : "false") +
                  R"(,"m_milestoneRequired":)" + std::to_string(milestone) +
                  R"(}},
            {"type":"BuildingSlotVisual","id":3,"fields":{"m_buildingSlot":2,"m_buildingMarkerLocked":10,
             "m_buildingMarkerUnlocked":11,"m_buildingMarkerBuilt":12,"m_buildingContainer":13}}],
          "children":[{"id":10,"name":"Locked"},{"id":11,"name":"Unlocked"},{"id":12,"name":"Built"},
            {"id":13,"name":"Building"},
            {"id":20,"name":"Arrow","components":[{"type":"GameplayIndicator","id":21,"fields":{"m_visualsRoot":22}},
              {"type":"BuildingUpgradeIndicator","fields":{"m_building":2,"m_buildingVisual":3,"m_animation":21,
               "m_verticalOffset":2}}],
             "children":[{"id":22,"name":"Arrow Model"}]}]}]})");
        SlotObjects o;
        engine::GameObject* root = roots.front();
        o.slot = root->GetComponent<Game::BuildingSlot>();
        o.visual = root->GetComponent<Game::BuildingSlotVisual>();
        // Children are found by the names given in the JSON above, and the results are
        // dereferenced without a check. Renaming a child there without changing it here crashes
        // the helper instead of failing an expectation.
        o.locked = &root->transform().Find("Locked")->gameObject();
        o.unlocked = &root->transform().Find("Unlocked")->gameObject();
        o.built = &root->transform().Find("Built")->gameObject();
        o.container = root->transform().Find("Building");
        o.arrow =
            root->transform().Find("Arrow")->gameObject().GetComponent<Game::BuildingUpgradeIndicator>();
        return o;
    }
    // Packs the three marker states into fixed positions, locked, unlocked, built, with a dash for
    // one that is off. "-U-" means that the unlocked marker alone is on, so one comparison also
    // catches a second marker left on by mistake.
    static std::string Markers(const SlotObjects& o) {
        return std::string(o.locked->activeSelf() ? "L" : "-") + (o.unlocked->activeSelf() ? "U" : "-") +
               (o.built->activeSelf() ? "B" : "-");
    }
    // Moves a slot to a level by editing its record directly, with no price or rule applied. Level
    // 0 empties the slot by clearing its building id and sequence. Post comes last, so that
    // whatever reacts to it finds the whole record written.
    void SetLevel(const std::string& slotId, int level) {
        Game::SlotProgress& record = Record(slotId);
        record.powerLevel = level;
        // The maximum never goes down: after level 16, a call with 0 sets powerLevel to 0 and
        // leaves powerLevelMax at 16.
        record.powerLevelMax = std::max(record.powerLevelMax, level);
        record.buildingId = level > 0 ? "b1" : "";
        record.sequence = level > 0 ? 1 : 0;
        Post(slotId);
    }
};

TEST_F(SlotVisualTest, MarkersFollowOpenBuiltAndMilestoneAndABuiltSlotShowsItsStageModel) {
    struct Case {
        const char* name;
        bool open;
        int milestone;  // no population in this city: any milestone is out of reach
        int level;
        const char* markers;
        std::vector<std::string> model;
    };
    // The stage is the number of full stars at five levels each: level 1 gives 1 / 5 = 0 and
    // "Stage 0", level 12 gives 12 / 5 = 2 and "Stage 2". The closed slot shows no marker at all,
    // not even the locked one.
    const Case cases[] = {
        {"closed", false, 0, 0, "---", {}},
        {"open, waits for a milestone", true, 1, 0, "L--", {}},
        {"open", true, 0, 0, "-U-", {}},
        {"built", true, 0, 1, "--B", {"Stage 0"}},
        {"built two stars up", true, 0, 12, "--B", {"Stage 2"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slots of earlier cases stay in the scene while later ones run, so each case takes an id
        // of its own and with it a record of its own.
        const std::string id = "s" + std::to_string(index++);
        // The record is filled before the slot is spawned. The visual therefore meets a building
        // that already stands, as it would after loading a saved city, and not one being built.
        if (c.level > 0) Build(id, c.level);
        const SlotObjects o = SpawnSlot(id, c.open, c.milestone);
        Frames();
        EXPECT_EQ(Markers(o), c.markers);
        EXPECT_EQ(Shown(o.container), c.model);
        // Only the slot waiting for a milestone counts as having appeared locked. A closed slot
        // without any marker must answer false.
        EXPECT_EQ(o.visual->appearedAsLocked(), std::string(c.markers) == "L--");
    }
}

TEST_F(SlotVisualTest, BuildingAndUpgradingSwapTheModelOnlyAcrossStarStagesAndRemovingClearsIt) {
    const SlotObjects o = SpawnSlot("a", true, 0);
    Frames();
    ASSERT_TRUE(Shown(o.container).empty());

    struct Step {
        int level;
        std::vector<std::string> model;
        bool sameObject;  // the model object of the step before is kept
        const char* markers;
    };
    // Five levels a star; the star that completes an evolution shows only after evolving.
    const Step steps[] = {
        {1, {"Stage 0"}, false, "--B"},  {4, {"Stage 0"}, true, "--B"},  {5, {"Stage 1"}, false, "--B"},
        {14, {"Stage 2"}, false, "--B"}, {15, {"Stage 2"}, true, "--B"}, {16, {"Stage 3"}, false, "--B"},
        {0, {}, false, "-U-"},
    };
    // Holds the model of the step before for comparing addresses. It is never dereferenced, since
    // that object may be gone by the time of the next step.
    engine::GameObject* before = nullptr;
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level));
        SetLevel("a", s.level);
        Frames();
        // Checked before the second below passes: the markers must not wait for the clips that the
        // model change plays.
        EXPECT_EQ(Markers(o), s.markers) << "markers follow the record at once";
        Seconds(1);
        EXPECT_EQ(Shown(o.container), s.model);
        engine::GameObject* now = FirstLive(o.container);
        // Equal names are not enough to show that a model was kept, because a respawned "Stage 0"
        // has the same name. Comparing the object itself tells a kept model from a replaced one.
        if (s.sameObject) {
            EXPECT_EQ(now, before);
        } else if (now) {
            EXPECT_NE(now, before);
        }
        before = now;
        EXPECT_EQ(o.container->localScale(), engine::Vec3(1)) << "clips leave the container at full size";
    }
}

TEST_F(SlotVisualTest, TheNewModelAppearsThroughTheCreatedClip) {
    const SlotObjects o = SpawnSlot("a", true, 0);
    Frames();
    SetLevel("a", 1);
    // Few enough frames that the clip is still running. The model is already under the container
    // while the container's height is below full size, so the growth is a scale on the container
    // and not on the model.
    Frames(2);
    EXPECT_TRUE(o.visual->isAppearanceAnimationPlaying());
    EXPECT_EQ(Shown(o.container), std::vector<std::string>{"Stage 0"});
    EXPECT_LT(o.container->localScale().y, 1.0f) << "it grows out of the ground";
    Seconds(1);
    EXPECT_FALSE(o.visual->isAppearanceAnimationPlaying());
}

TEST_F(SlotVisualTest, AnOpenedSlotShowsItsMarkerAfterAShortDelay) {
    const SlotObjects opener = SpawnSlot("a", true, 0);
    Frames();
    // A slot listed by "a" opens when "a" gets its first building.
    const auto roots = Spawn(R"({"objects":[{"id":1,"name":"Slot b","components":[
        {"type":"BuildingSlot","id":2,"fields":{"m_slotId":"b"}},
        {"type":"BuildingSlotVisual","fields":{"m_buildingSlot":2,"m_buildingMarkerUnlocked":10}}],
        "children":[{"id":10,"name":"Unlocked"}]}]})");
    engine::GameObject* marker = &roots.front()->transform().Find("Unlocked")->gameObject();
    auto* visual = roots.front()->GetComponent<Game::BuildingSlotVisual>();
    Frames();
    EXPECT_FALSE(marker->activeSelf());
    // The flag is set before the event is raised, so a listener that asks the slot for its state
    // already finds it open.
    roots.front()->GetComponent<Game::BuildingSlot>()->SetIsUnlocked(true);
    roots.front()->GetComponent<Game::BuildingSlot>()->onBuildingSlotUnlocked.Invoke();
    // The delay is read right after the event, before a frame can use up part of it, so the bounds
    // below apply to the whole delay.
    const float delay = visual->unlockDelayLeft();
    EXPECT_GE(delay, 0.2f);
    EXPECT_LE(delay, 2.5f);
    EXPECT_FALSE(marker->activeSelf()) << "not before the delay";
    // Longer than the upper bound of 2.5 seconds, so the marker must be on whichever delay within
    // the bounds was taken.
    Seconds(2.6f);
    EXPECT_TRUE(marker->activeSelf());
    (void)opener;
}

// Adds a Currency that uses the fixture's evolution config, the same config Price reads, so
// amounts can be stated as multiples of the real price instead of fixed sums.
class UpgradeArrowTest : public SlotVisualTest {
protected:
    void SetUp() override {
        SlotVisualTest::SetUp();
        currency = engine::GameObject::Create("Currency")->AddComponent<Game::Currency>();
        currency->SetConfig(&evolutionConfig);
    }
    // Writes the balance straight into the progress data, without going through Currency's own
    // adding and spending.
    void SetMoney(float money) {
        progress().moneyInitialized = true;
        progress().moneyValue = money;
    }
    // Works from the slot's record as it is now, so the level has to be set before the call. After
    // a level change an earlier result no longer fits.
    float Price(const std::string& slotId) {
        return Game::BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(evolutionConfig,
                                                                                Record(slotId));
    }
    Game::Currency* currency = nullptr;
};

// Two kinds of step are told apart. An ordinary upgrade needs more than its price: twice the price
// shows the arrow, exactly the price does not. An evolution, here at level 15, ignores money and
// needs another building of the same type and level: with no money and a twin it shows, with a
// hundred times the price and no twin it does not.
TEST_F(UpgradeArrowTest, ShowsOnlyWhenTheNextStepCanBeTakenWithMoneyToSpare) {
    struct Case {
        const char* name;
        int level;      // 0: empty slot
        float money;    // times the price of the next level
        int twinLevel;  // another slot's building of the same type; 0: none
        bool shown;
    };
    const Case cases[] = {
        {"empty slot", 0, 100, 0, false},
        {"cheap upgrade", 3, 2, 0, true},
        {"just enough money", 3, 1, 0, false},
        {"too little money", 3, 0.5f, 0, false},
        {"evolution with a twin", 15, 0, 15, true},
        {"evolution without a twin, rich", 15, 100, 0, false},
        {"evolution with a twin of another level", 15, 0, 14, false},
        {"highest level", 45, 100, 0, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = "s" + std::to_string(index);
        // The index goes up here, between the names. The first case gets "s0" and "t0" but
        // "type1", and its slot stands at x = 10.
        const std::string twin = "t" + std::to_string(index++);
        // A type of its own per case, so no case finds the twin of another.
        const std::string type = "type" + std::to_string(index);
        if (c.level > 0) {
            Build(id, c.level);
            // Replaces the building id that Build wrote, before the slot is spawned. The twin gets
            // the same type below, which is what makes the two a pair.
            Record(id).buildingId = type;
        }
        // Cases stand ten units apart along x and a twin five units behind its slot, so no two
        // slots share a place.
        const SlotObjects o = SpawnSlot(id, true, 0, "[" + std::to_string(index * 10) + ",0,0]");
        if (c.twinLevel > 0) {
            Build(twin, c.twinLevel);
            Record(twin).buildingId = type;
            SpawnSlot(twin, true, 0, "[" + std::to_string(index * 10) + ",0,5]");
        }
        // An empty slot has no level to price, so its money is taken as a plain amount. For the
        // others it is a factor: 0.5 means half the price of the next level.
        SetMoney(c.level > 0 ? Price(id) * c.money : c.money);
        // Asks for the decision itself without running a frame, so neither the arrow's animation
        // nor the timing of its updates plays a part.
        EXPECT_EQ(o.arrow->ShouldBeShown(), c.shown);
    }
}

TEST_F(UpgradeArrowTest, ScalesInOverTheModelAndOutWhenTheMoneyIsGone) {
    Build("a", 2);
    const SlotObjects o = SpawnSlot("a", true, 0, "[4,0,1]");
    SetMoney(Price("a") * 10);
    Frames();
    engine::Transform& arrow = o.arrow->transform();
    EXPECT_TRUE(o.arrow->isShown());
    Seconds(1);
    EXPECT_NEAR(arrow.localScale().x, 1.0f, 1e-4f);
    // Stage 0 is a unit box on the slot: the arrow floats its offset above the box's top.
    EXPECT_NEAR(arrow.position().x, 4.0f, 1e-4f);
    // The top of the unit box is at 1 and m_verticalOffset is 2, which puts the arrow at 3. At
    // level 5 the "Stage 1" model is twice as high, and the same sum gives 4.
    EXPECT_NEAR(arrow.position().y, 1.0f + 2.0f, 1e-4f);
    EXPECT_NEAR(arrow.position().z, 1.0f, 1e-4f);

    SetLevel("a", 5);  // a taller model: the arrow follows it
    // The price depends on the level, so the money is worked out again. With the old amount the
    // arrow might go for lack of money, and its height could not be checked.
    SetMoney(Price("a") * 10);
    Seconds(1);
    EXPECT_NEAR(arrow.position().y, 2.0f + 2.0f, 1e-4f);

    SetMoney(0);
    // isShown turns false within these frames, while the scale takes until the end of the next
    // second to reach zero. The first is the decision, the second its animation.
    Frames();
    EXPECT_FALSE(o.arrow->isShown());
    Seconds(1);
    EXPECT_NEAR(arrow.localScale().x, 0.0f, 1e-4f);
}

// Houses: a test stand-in for the burning logic of fires.
class FakeAccident final : public Game::IHouseAccidentState {
public:
    // Never on fire: the tests reach the burnt look directly, without the stages of a fire before
    // it.
    int fireLevel() const override { return 0; }
    bool isBurnt() const override { return burnt; }
    // A plain field, so setting it tells nobody. A test has to call NotifyStateChanged afterwards
    // for the visual to react.
    bool burnt = false;
};

// Each cell is a HouseSlot with its visual, fed by two kinds of house: the cottage with models for
// levels 1 and 3 in two evolutions, and the tower with a single model. The gaps in these tables
// are deliberate test input for the choice of a model.
class HouseVisualTest : public FeedbackFixture {
protected:
    void SetUp() override {
        FeedbackFixture::SetUp();
        // Each template holds one object named like its file, so the names that Shown returns tell
        // exactly which model was chosen.
        for (const char* name : {"L1E1", "L1E2", "L3E1", "L3E2", "T1", "Burnt1", "Burnt2"})
            content.Write(std::string("templates/Houses/") + name + ".json",
                          std::string(R"({"objects":[{"name":")") + name + R"("}]})");
        burnt.variants = {Template("Houses/Burnt1"), Template("Houses/Burnt2")};
        cottage.allowedRotationFixed = true;
        cottage.allowedRotationFixedOptions = {0, 90, 180, 270};
        cottage.burntVisuals.value = &burnt;
        // Keyed by the lowest level a set of models serves, with one entry per evolution in order.
        // There is no entry for level 2 or 4, so a house of level 4 uses the set of level 3.
        cottage.visuals = {{1, {Template("Houses/L1E1"), Template("Houses/L1E2")}},
                           {3, {Template("Houses/L3E1"), Template("Houses/L3E2")}}};
        tower.allowedRotationFixed = true;
        tower.allowedRotationFixedOptions = {0, 90, 180, 270};
        tower.visuals = {{1, {Template("Houses/T1")}}};
    }
    // Borrowed pointers, as for the building slots: the spawned cell owns the objects. The fields
    // are filled by position in SpawnCell, so their order matters.
    struct Cell {
        Game::HouseSlot* slot;
        Game::HouseSlotVisual* visual;
        engine::GameObject* empty;
        engine::GameObject* full;
        engine::Transform* container;
    };
    Cell SpawnCell() {
        const auto roots = Spawn(R"({"objects":[{"id":1,"name":"Cell","components":[
            {"type":"HouseSlot","id":2},
            {"type":"HouseSlotVisual","fields":{"m_houseSlot":2,"m_emptyBuildingMarker":10,
             "m_nonEmptyBuildingMarker":11,"m_buildingContainer":12}}],
            "children":[{"id":10,"name":"Lawn"},{"id":11,"name":"Yard"},{"id":12,"name":"Model"}]}]})");
        engine::Transform& t = roots.front()->transform();
        return {roots.front()->GetComponent<Game::HouseSlot>(),
                roots.front()->GetComponent<Game::HouseSlotVisual>(), &t.Find("Lawn")->gameObject(),
                &t.Find("Yard")->gameObject(), t.Find("Model")};
    }
    // Turns the forward axis by the model's own rotation and reads its heading in degrees from 0
    // up to 360. A forward of (-1, 0, 0) gives -90 from atan2, and adding 360 before the remainder
    // makes it 270. Rounding can turn a heading of 0 into one just below 360, which the callers
    // have to allow for.
    static float Yaw(const engine::GameObject* model) {
        const engine::Vec3 forward = model->transform().localRotation() * engine::Vec3(0, 0, 1);
        return std::fmod(std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f + 360.0f, 360.0f);
    }

    // The slots and the cottage hold pointers to these configs, so they are members and outlive
    // the body of each test.
    Game::BurntHouseConfig burnt;
    Game::HouseConfig cottage;
    Game::HouseConfig tower;
};

TEST_F(HouseVisualTest, ACellShowsTheModelOfItsLevelAndEvolutionAndKeepsTheTurnOfEachKind) {
    const Cell cell = SpawnCell();
    Frames();
    EXPECT_TRUE(cell.empty->activeSelf());
    EXPECT_FALSE(cell.full->activeSelf());

    struct Step {
        const Game::HouseConfig* kind;
        float influence;
        int evolution;
        std::vector<std::string> model;
    };
    // Influence picks the level and evolution the entry within it: 3.2 uses level 3, and 4.0 falls
    // back to level 3 for want of a higher one. The tower has one model for all of this, so level
    // 4 in evolution 2 still shows "T1". Returning to the cottage after the tower checks that its
    // turn was remembered, and influence 0 leaves the cell empty.
    const Step steps[] = {
        {&cottage, 1.5f, 1, {"L1E1"}}, {&cottage, 1.5f, 2, {"L1E2"}}, {&cottage, 3.2f, 1, {"L3E1"}},
        {&cottage, 4.0f, 2, {"L3E2"}}, {&tower, 4.0f, 2, {"T1"}},     {&cottage, 1.0f, 1, {"L1E1"}},
        {&cottage, 0.0f, 1, {}},
    };
    std::map<const Game::HouseConfig*, float> yaws;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.influence) + " evolution " + std::to_string(s.evolution));
        // Passing false asks for a change without animation. The new model is checked before any
        // frame runs, so it has to be in place when these calls return.
        cell.slot->SetHouseConfig(s.kind, false, 0);
        cell.slot->SetBuildingsInfluence({s.influence, s.evolution, {}}, false, 0);
        EXPECT_EQ(Shown(cell.container), s.model);
        EXPECT_EQ(cell.full->activeSelf(), !s.model.empty());
        EXPECT_EQ(cell.empty->activeSelf(), s.model.empty());
        if (const engine::GameObject* model = FirstLive(cell.container)) {
            const float yaw = Yaw(model);
            // The half degree keeps the remainder away from the wrap. A heading of 359.999 becomes
            // 360.499, whose remainder by 90 is 0.499 and passes, while without the shift it would
            // be 89.999 and fail.
            EXPECT_NEAR(std::fmod(yaw + 0.5f, 90.0f), 0.5f, 0.01f) << "one of the kind's turns";
            // emplace keeps the first yaw of a kind and reports fresh as false afterwards, so each
            // later model is compared with the first one of its kind, not with the one just
            // before.
            auto [known, fresh] = yaws.emplace(s.kind, yaw);
            if (!fresh) {
                EXPECT_NEAR(known->second, yaw, 0.01f) << "the kind keeps its turn on this cell";
            }
        }
        Frames();
    }
}

TEST_F(HouseVisualTest, ABurntHouseShowsABurntVariantTurnedByQuarters) {
    const Cell cell = SpawnCell();
    auto* accident = cell.slot->gameObject().AddComponent<FakeAccident>();
    // Leaves the intact cottage a single turn. Any other quarter seen below must then come from
    // the burnt look and not from the cottage's own options. It has to happen before the config is
    // given to the slot.
    cottage.allowedRotationFixedOptions = {0};
    cell.slot->SetHouseConfig(&cottage, false, 0);
    cell.slot->SetBuildingsInfluence({2.0f, 1, {}}, false, 0);
    Frames();
    accident->burnt = true;
    accident->NotifyStateChanged();
    std::set<std::string> variants;
    std::set<int> turns;
    // Each round picks again. With two variants and 24 picks, it is very unlikely that a random
    // choice leaves one of them out, which keeps the check of the full set below stable.
    for (int i = 0; i < 24; ++i) {
        // Called directly, so the burnt model is there at once, without the wait and the clip that
        // a notification starts.
        cell.visual->SetCurrentVisualModel();
        const engine::GameObject* model = FirstLive(cell.container);
        ASSERT_NE(model, nullptr);
        variants.insert(model->name());
        const float yaw = Yaw(model);
        // A heading just below 360 rounds to 4 quarters, and the remainder makes that 0, so the
        // same direction is not counted as two turns.
        const int quarter = static_cast<int>(std::lround(yaw / 90.0f)) % 4;
        EXPECT_NEAR(yaw, 90.0f * static_cast<float>(std::lround(yaw / 90.0f)), 0.01f);
        turns.insert(quarter);
        Frames();
    }
    // Comparing the whole set also fails if the intact "L1E1" shows up in any round.
    EXPECT_EQ(variants, (std::set<std::string>{"Burnt1", "Burnt2"}));
    EXPECT_GT(turns.size(), 1u) << "turned at random each time";
}

TEST_F(HouseVisualTest, AHouseThatBurnsDownChangesItsLookWhenToldAndRestsOtherwise) {
    const Cell cell = SpawnCell();
    cell.slot->SetHouseConfig(&cottage, false, 0);
    cell.slot->SetBuildingsInfluence({2.0f, 1, {}}, false, 0);
    Frames();
    EXPECT_FALSE(cell.visual->updatesActive()) << "a standing house costs the frame nothing";

    // Burning logic added to a live cell: its Awake hands it to the slot, its notification to the visual.
    auto* accident = cell.slot->gameObject().AddComponent<FakeAccident>();
    EXPECT_EQ(cell.slot->accidentState(), accident);
    accident->burnt = true;
    accident->NotifyStateChanged();
    EXPECT_TRUE(cell.visual->isChangePending());
    // Long enough for the pending change to finish, both its wait and its clip, so the look and
    // the sleeping state below are final.
    Seconds(1.5f);
    const std::vector<std::string> shown = Shown(cell.container);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0] == "Burnt1" || shown[0] == "Burnt2") << shown[0];
    EXPECT_TRUE(cell.slot->IsAffectedBySomeAccident());
    EXPECT_FALSE(cell.visual->updatesActive()) << "asleep again once the change played";

    // A notification without a change of the burnt flag plays nothing.
    accident->NotifyStateChanged();
    // The flag is still true, as it was at the notification before, so there is no new look to
    // change to.
    EXPECT_FALSE(cell.visual->isChangePending());
}

TEST_F(HouseVisualTest, AModelTakenOffOneCellIsShownAgainByTheNextCellWithThatModelWithoutAllocating) {
    const Cell a = SpawnCell();
    const Cell b = SpawnCell();
    Frames();
    // Puts a cell at an influence without animation and returns the model now showing. An
    // influence of 1.5 asks for "L1E1" and 3.2 for "L3E1".
    auto show = [this](const Cell& cell, float influence) {
        cell.slot->SetHouseConfig(&cottage, false, 0);
        cell.slot->SetBuildingsInfluence({influence, 1, {}}, false, 0);
        return FirstLive(cell.container);
    };
    engine::GameObject* small = show(a, 1.5f);
    engine::GameObject* big = show(b, 3.2f);
    ASSERT_TRUE(small && big);

    // A grows: its small model leaves it switched off, kept, not destroyed.
    const engine::Ref<engine::GameObject> keptSmall(small);
    // B still holds the first "L3E1", so A needs a second one. A's "L1E1" is now the only spare of
    // its kind, which is why B must receive that very object later.
    show(a, 3.2f);
    Frames();
    ASSERT_EQ(keptSmall.Get(), small);
    EXPECT_FALSE(small->activeInHierarchy());

    // B shrinks: the very model A dropped, under B at its origin, turned as B turns the kind.
    EXPECT_EQ(show(b, 1.5f), small);
    EXPECT_EQ(small->transform().parent(), b.container);
    EXPECT_TRUE(small->activeInHierarchy());
    // The model comes from another cell, so a position left over from there would put the house in
    // the wrong place.
    EXPECT_NEAR(glm::length(small->transform().localPosition()), 0.0f, 1e-6f);
    EXPECT_NEAR(std::fmod(Yaw(small) + 0.5f, 90.0f), 0.5f, 0.01f) << "one of the kind's turns";
    EXPECT_EQ(Shown(b.container), std::vector<std::string>{"L1E1"});
    EXPECT_EQ(Shown(a.container), std::vector<std::string>{"L3E1"});

    // Both looks have been through the pool: B growing again swaps without allocating.
    testing_support::StartCountingAllocations();
    // Only this call lies between start and stop, so allocations made by the expectations
    // themselves are not counted. The big model B gave up when it shrank is the one spare "L3E1",
    // since A is using the other, so exactly that object returns.
    engine::GameObject* again = show(b, 3.2f);
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0);
    EXPECT_EQ(again, big);
    EXPECT_EQ(Shown(b.container), std::vector<std::string>{"L3E1"});
}

TEST_F(HouseVisualTest, AnAnimatedChangeWaitsForItsDelayThenSwapsThroughTheClip) {
    const Cell cell = SpawnCell();
    cell.slot->SetHouseConfig(&cottage, false, 0);
    cell.slot->SetBuildingsInfluence({1.0f, 1, {}}, false, 0);
    Frames();
    cell.slot->SetBuildingsInfluence({3.0f, 1, {}}, true, 0.5f);
    // Short of the half second of delay, so the old model must still be there. The full second
    // after it covers the rest of the delay and the clip.
    Seconds(0.4f);
    EXPECT_EQ(Shown(cell.container), std::vector<std::string>{"L1E1"})
        << "still the old house during the delay";
    EXPECT_TRUE(cell.visual->isChangePending());
    Seconds(1.0f);
    EXPECT_EQ(Shown(cell.container), std::vector<std::string>{"L3E1"});
    EXPECT_FALSE(cell.visual->isChangePending());

    // Influence 0 means no house. Unlike the unanimated change, the model may stay until its clip
    // ends, so the container is checked a second later.
    cell.slot->SetBuildingsInfluence({0.0f, 1, {}}, true, 0);
    Seconds(1.0f);
    EXPECT_TRUE(Shown(cell.container).empty()) << "the destroyed clip removes the model";
    EXPECT_TRUE(cell.empty->activeSelf());
}

// Money is set before the counter is spawned, so its first text already shows this balance. No
// building exists in this setup: a test that wants income has to build one.
class MoneyCounterTest : public FeedbackFixture {
protected:
    void SetUp() override {
        FeedbackFixture::SetUp();
        currency = engine::GameObject::Create("Currency")->AddComponent<Game::Currency>();
        currency->SetConfig(&evolutionConfig);
        progress().moneyInitialized = true;
        progress().moneyValue = 1234567;
        const auto roots = Spawn(R"({"objects":[{"id":1,"name":"Money","components":[
            {"type":"CurrencyCounter","fields":{"m_valueText":10,"m_incomeText":11,"m_moneySpentContainer":12,
             "m_moneySpentText":13,"m_updateInterval":2}}],
            "children":[{"id":10,"name":"Value","components":[{"type":"Text"}]},
                        {"id":11,"name":"Income","components":[{"type":"Text"}]},
                        {"id":12,"name":"Change","children":[{"id":13,"name":"Amount","components":[{"type":"Text"}]}]}]}]})");
        engine::Transform& t = roots.front()->transform();
        value = t.Find("Value")->gameObject().GetComponent<engine::Text>();
        income = t.Find("Income")->gameObject().GetComponent<engine::Text>();
        change = &t.Find("Change")->gameObject();
        // The amount text sits inside the change line, not beside it, so it is found in two steps
        // and goes on and off with its parent.
        amount = t.Find("Change")->Find("Amount")->gameObject().GetComponent<engine::Text>();
    }
    Game::Currency* currency = nullptr;
    engine::Text* value = nullptr;
    engine::Text* income = nullptr;
    engine::GameObject* change = nullptr;
    engine::Text* amount = nullptr;
};

TEST_F(MoneyCounterTest, ShowsMoneyAndIncomeInShortFormAndRefreshesOnItsInterval) {
    Build("a", 3);
    Frames();
    EXPECT_EQ(value->text(), Game::BigNumbers::FormatCurrency(currency->GetMoneyAmount(), true));
    EXPECT_EQ(income->text(),
              "+" + Game::BigNumbers::FormatCurrency(currency->GetMoneyIncomePerSecond(), true) + "/s");
    EXPECT_NE(value->text().find('m'), std::string::npos) << value->text();
    EXPECT_FALSE(change->activeSelf()) << "the change line starts hidden";

    // Without income the money changes only here, so the text shows exactly what a refresh reads.
    Record("a") = Game::SlotProgress{};
    progress().SlotsChanged();  // edited by hand, not through the transitions
    progress().moneyValue = 5;
    const std::string before = value->text();
    // One second is within the interval of two, so the old text must stay although the balance has
    // changed. The next 1.1 seconds bring the total to 2.1 and force one refresh.
    Seconds(1);
    EXPECT_EQ(value->text(), before) << "no refresh within the interval";
    Seconds(1.1f);
    EXPECT_EQ(value->text(), "5");
}

TEST_F(MoneyCounterTest, SpentAndReceivedAmountsShowAtOnceWithTheirSign) {
    struct Case {
        bool spend;
        float amount;
        const char* sign;
    };
    // The starting 1234567 covers the spends: after all three changes about 989055 is left, so
    // TryToSpendMoney has no reason to refuse.
    const Case cases[] = {{true, 12.5f, "-"}, {false, 4500.75f, "+"}, {true, 250000, "-"}};
    Frames();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sign) + std::to_string(c.amount));
        if (c.spend)
            ASSERT_TRUE(currency->TryToSpendMoney(c.amount));
        else
            currency->AddMoneyFixedAmount(c.amount);
        // Read before any frame runs, so the change itself must have updated the text.
        EXPECT_EQ(value->text(), Game::BigNumbers::FormatCurrency(currency->GetMoneyAmount(), true))
            << "refreshed without waiting for the interval";
        EXPECT_EQ(amount->text(), c.sign + Game::BigNumbers::FormatCurrency(c.amount, true));
        EXPECT_TRUE(change->activeSelf());
        // Frames pass here, not the whole clip's time, so the next amount has to replace the one
        // before it in the same text.
        Frames();
    }
    Seconds(2);
    EXPECT_FALSE(change->activeSelf()) << "the change line goes once its clip has played";
}

}  // namespace

namespace {

class DecorationVisualTest : public FeedbackFixture {};

// A growing line uncovers its decorations one by one. Each tree ends up under two new parents,
// container, "PositionProxy", "AnimationProxy", tree, so the scaling happens around the tree's own
// place and not around the container's origin.
TEST_F(DecorationVisualTest, GrowingLinePopsEachDecorationUpThroughTwoProxiesAtItsOwnPlace) {
    const auto roots = Spawn(R"({"objects":[{"id":1,"name":"Line","position":[2,0,3],"components":[
        {"type":"LineRenderer","id":2,"fields":{"m_startWidth":0.4,"m_endWidth":0.4}},
        {"type":"DecorationLine","id":3,"fields":{"m_offset":[4,0],"m_lineRenderer":2,"m_decorContainer":4,
         "m_showSpeed":4}},
        {"type":"DecorationLineVisual","fields":{"m_decorationLine":3,"m_appearanceDuration":0.4}}],
        "children":[{"id":4,"name":"Decorations","children":[
            {"name":"Tree 1","position":[1,0,0.5]},{"name":"Tree 2","position":[3,0,-0.5]}]}]}]})");
    Frames();
    auto* line = roots.front()->GetComponent<Game::DecorationLine>();
    engine::Transform* container = roots.front()->transform().Find("Decorations");
    engine::Transform* first = container->Find("Tree 1");
    engine::Transform* second = container->Find("Tree 2");
    // Taken before Show, because showing puts the trees under new parents. These are the places
    // they have to come back to.
    const engine::Vec3 firstAt = first->position(), secondAt = second->position();
    line->Show(true, true);
    // At speed 4 the tip is at 0.4 * 4 = 1.6 along the line, between the trees at 1 and 3.
    Seconds(0.4f);  // the tip has passed the first tree only
    EXPECT_TRUE(first->gameObject().activeInHierarchy());
    EXPECT_FALSE(second->gameObject().activeInHierarchy());
    Seconds(2);
    for (const auto& [tree, at] : {std::pair{first, firstAt}, std::pair{second, secondAt}}) {
        SCOPED_TRACE(tree->gameObject().name());
        // Stops here if the tree has no parent, since the lines below follow the parents without
        // checking.
        ASSERT_NE(tree->parent(), nullptr);
        EXPECT_EQ(tree->parent()->gameObject().name(), "AnimationProxy");
        EXPECT_EQ(tree->parent()->parent()->gameObject().name(), "PositionProxy");
        EXPECT_EQ(tree->parent()->parent()->parent(), container);
        EXPECT_NEAR(glm::distance(tree->position(), at), 0.0f, 1e-4f) << "it stays where it was";
        EXPECT_NEAR(tree->parent()->localScale().x, 1.0f, 1e-4f);
        EXPECT_TRUE(tree->gameObject().activeInHierarchy());
    }
    // Shown again: the proxies are reused, not stacked.
    line->Show(false, true);
    Seconds(2);
    // Three parents up is still the container. A second pair of proxies would put one of them in
    // this position.
    EXPECT_EQ(first->parent()->parent()->parent(), container);
}

}  // namespace
