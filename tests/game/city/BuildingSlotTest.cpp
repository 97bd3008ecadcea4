// Building slots: opening at wake-up and through other slots, the three notifications, taps gated
// by milestones, and the zone circles shown on selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/world/LineRenderer.h"
#include "game/city/BuildingSlot.h"
#include "game/city/BuildingSlotInfluenceZoneLogic.h"
#include "game/city/BuildingSlotInfluenceZoneVisual.h"
#include "game/city/IBuildingPopups.h"
#include "game/city/ICameraMover.h"
#include "game/city/Population.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "tests/game/city/CityFixture.h"

namespace {

using city_test::CityFixture;

// Writes down each popup request as "create:" or "upgrade:" plus the slot id, in call order, so a
// test can compare the whole list at once and notice extra or swapped calls.
class FakePopups : public Game::IBuildingPopups {
public:
    std::vector<std::string> opened;
    void OpenCreate(const std::string& slotId) override { opened.push_back("create:" + slotId); }
    void OpenUpgrade(Game::BuildingSlot& slot) override { opened.push_back("upgrade:" + slot.slotId()); }

protected:
    // Registers under the interface type, not its own, because that is the type the game code
    // looks for. Tests therefore only have to create the object, with no reference set in the
    // scene text.
    void Awake() override { Game::ObjectTrackerExtensions::Track<Game::IBuildingPopups>(this); }
};

// Keeps every camera target in order instead of moving anything, so both the number of moves and
// their positions can be checked.
class FakeCameraMover : public Game::ICameraMover {
public:
    std::vector<engine::Vec3> targets;
    void MoveToCenterOn(const engine::Vec3& worldPosition) override { targets.push_back(worldPosition); }

protected:
    void Awake() override { Game::ObjectTrackerExtensions::Track<Game::ICameraMover>(this); }
};

// Two slots: "a" (with a tap target child) unlocks "b".
std::string TwoSlots(bool aByDefault) {
    // Numbers in the fields refer to object ids in the same text: slot "a" lists object 3, which
    // is B, and each m_input names the slot's own child. B is not open by default, so it opens
    // through "a" or not at all.
    return std::string(R"({"objects":[
        {"id":1,"name":"A","components":[{"type":"BuildingSlot","fields":{"m_slotId":"a",
            "m_isUnlockedByDefault":)") +
           (aByDefault ? "true" : "false") + R"(,"m_unlocksOtherSlots":[3],"m_input":2}}],
         "children":[{"id":2,"name":"InputA"}]},
        {"id":3,"name":"B","position":[5,0,0],"components":[{"type":"BuildingSlot","fields":{"m_slotId":"b","m_input":4}}],
         "children":[{"id":4,"name":"InputB"}]}]})";
}

class BuildingSlotTest : public CityFixture {
protected:
    Game::BuildingSlot* SlotNamed(const std::vector<engine::GameObject*>& roots, int index) {
        // Spawn returns the roots in the order of the text, so index 0 is slot "a" and 1 is slot
        // "b".
        return roots[static_cast<size_t>(index)]->GetComponent<Game::BuildingSlot>();
    }
    static bool InputActive(const Game::BuildingSlot* slot) {
        // Child 0 is the object given as m_input. Its own active flag tells whether the slot takes
        // taps.
        return slot->transform().GetChild(0)->gameObject().activeSelf();
    }
};

TEST_F(BuildingSlotTest, WakeUpOpensByDefaultOrAfterAnEarlierBuildingAndOpensListedSlots) {
    struct Case {
        const char* name;
        bool byDefault;
        int powerLevel, powerLevelMax;
        bool aOpen, bOpen;
    };
    // The last case has level 0 but a highest level of 4: a building that once stood there still
    // opens the slot and the slots it lists.
    const Case cases[] = {
        {"closed", false, 0, 0, false, false},
        {"by default, never built", true, 0, 0, true, false},
        {"built", false, 3, 3, true, true},
        {"merged away", false, 0, 4, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run in one fixture, so tracked objects and saved records of the case before
        // have to go first.
        Game::ObjectTracker::Clear();
        progress().slotsProgress.clear();
        Record("a").powerLevel = c.powerLevel;
        Record("a").powerLevelMax = c.powerLevelMax;
        // The values are sequence, level, highest level and building id. Only a standing building
        // has an id, so the merged-away case keeps the bare levels set above.
        if (c.powerLevel > 0) Record("a") = {1, c.powerLevel, c.powerLevelMax, "b1"};
        auto roots = Spawn(TwoSlots(c.byDefault));
        Game::BuildingSlot* a = SlotNamed(roots, 0);
        Game::BuildingSlot* b = SlotNamed(roots, 1);
        EXPECT_EQ(a->isUnlocked(), c.aOpen);
        EXPECT_EQ(b->isUnlocked(), c.bOpen);
        EXPECT_EQ(InputActive(a), c.aOpen);
        EXPECT_EQ(InputActive(b), c.bOpen);
        // Asks the map directly, because Record would create the entry it is looking for.
        EXPECT_TRUE(progress().slotsProgress.contains("b")) << "every slot's entry exists after wake-up";
        for (auto* root : roots) engine::Object::Destroy(root);
        // One frame lets the destroyed slots go before the next case spawns slots with the same
        // ids.
        Frames();
    }
}

TEST_F(BuildingSlotTest, FirstBuildingOpensListedSlotsOnceAndOnlyItsOwnEventCounts) {
    auto roots = Spawn(TwoSlots(true));
    Game::BuildingSlot* a = SlotNamed(roots, 0);
    Game::BuildingSlot* b = SlotNamed(roots, 1);
    int levelChanged = 0, unlocked = 0;
    // Listeners are added after wake-up, so only what happens from here on is counted.
    a->onBuildingLevelChanged.AddListener([&] { ++levelChanged; });
    b->onBuildingSlotUnlocked.AddListener([&] { ++unlocked; });

    Post("A");  // ids compare exactly
    Post("b");
    EXPECT_EQ(levelChanged, 0);
    Post("a");  // a level change without a building opens nothing
    EXPECT_EQ(levelChanged, 1);
    EXPECT_FALSE(b->isUnlocked());

    Build("a", 1);
    Post("a");
    Post("a");
    // One call from the post before building and two after it: each matching event is reported,
    // even when the level is unchanged.
    EXPECT_EQ(levelChanged, 3);
    EXPECT_TRUE(b->isUnlocked());
    EXPECT_TRUE(InputActive(b));
    EXPECT_EQ(unlocked, 1) << "an open slot is not opened again";
}

TEST_F(BuildingSlotTest, TapOpensCreateOrUpgradeAndMovesTheCamera) {
    auto* popups = engine::GameObject::Create("Popups")->AddComponent<FakePopups>();
    auto* mover = engine::GameObject::Create("Camera")->AddComponent<FakeCameraMover>();
    auto roots = Spawn(TwoSlots(true));
    Game::BuildingSlot* a = SlotNamed(roots, 0);
    Game::BuildingSlot* b = SlotNamed(roots, 1);
    int selected = 0;
    b->onBuildingSlotSelected.AddListener([&] { ++selected; });
    // Built after the slots woke up: the choice between the two popups follows the record at the
    // moment of the press, not at wake-up.
    Build("b", 2);
    a->OnBuildingPressed();
    b->OnBuildingPressed();
    EXPECT_EQ(popups->opened, (std::vector<std::string>{"create:a", "upgrade:b"}));
    EXPECT_EQ(selected, 1);
    // Has to hold before targets[1] is read.
    ASSERT_EQ(mover->targets.size(), 2u);
    EXPECT_EQ(mover->targets[1], engine::Vec3(5, 0, 0));
}

TEST_F(BuildingSlotTest, TapsWaitForTheMilestone) {
    // A base of 150 people passes the requirement of 100 but not that of 300, so the city starts
    // at milestone 1 while the slot asks for 2.
    content.Write("resources/Population.json", R"({"type":"PopulationConfig","fields":{
        "populationBase":150,"milestones":[{"populationRequired":100},{"populationRequired":300}]}})");
    auto* popups = engine::GameObject::Create("Popups")->AddComponent<FakePopups>();
    auto* population = SpawnOne<Game::Population>("Population", R"({"m_populationConfig":"Population"})");
    Frames();
    ASSERT_EQ(population->currentMilestone(), 1);
    auto* slot = SpawnOne<Game::BuildingSlot>(
        "BuildingSlot", R"({"m_slotId":"late","m_isUnlockedByDefault":true,"m_milestoneRequired":2})");
    int selected = 0;
    slot->onBuildingSlotSelected.AddListener([&] { ++selected; });
    EXPECT_FALSE(slot->isMilestoneReached());
    // A press that comes too early must neither open a popup nor raise the selected event.
    slot->OnBuildingPressed();
    EXPECT_TRUE(popups->opened.empty());
    EXPECT_EQ(selected, 0);

    progress().extraPopulation = 200;  // 350 people: milestone 2
    // The extra people were written straight into the progress, so a level event follows, then a
    // frame, before the milestone is read. The id belongs to no slot here, so the slot under test
    // gets no event of its own.
    Post("elsewhere");
    Frames();
    EXPECT_TRUE(slot->isMilestoneReached());
    slot->OnBuildingPressed();
    EXPECT_EQ(popups->opened, std::vector<std::string>{"create:late"});
    EXPECT_EQ(selected, 1);
}

TEST_F(BuildingSlotTest, SlotIdsTheSceneDoesNotHaveAreKeptUntouched) {
    // Sequence 2, level 7, highest level 9 and a building id, none of which match anything in the
    // scene. The events and frames below must leave all four as they are.
    Record("ghost") = {2, 7, 9, "gone-building"};
    Spawn(TwoSlots(true));
    Build("a", 1);
    Post("a");
    Post("ghost");
    Frames();
    const Game::SlotProgress& ghost = Record("ghost");
    EXPECT_EQ(ghost.sequence, 2);
    EXPECT_EQ(ghost.powerLevel, 7);
    EXPECT_EQ(ghost.powerLevelMax, 9);
    EXPECT_EQ(ghost.buildingId, "gone-building");
}

// A slot with its zone logic and two circles on children.
std::string ZoneSlot(const std::string& id, const std::string& position) {
    // The zone logic refers to its slot by the id of the object they share, and to the two circles
    // by the ids of the children. Both circles start out alike; which one is current can change
    // later.
    return R"({"objects":[{"id":1,"name":"Slot)" + id + R"(","position":)" + position + R"(,"components":[
        {"type":"BuildingSlot","fields":{"m_slotId":")" +
           id + R"(","m_isUnlockedByDefault":true}},
        {"type":"BuildingSlotInfluenceZoneLogic","fields":{"m_buildingSlot":1,"m_zoneVisualCurrent":2,"m_zoneVisualPrevious":3}}],
        "children":[{"id":2,"name":"Current","components":[{"type":"BuildingSlotInfluenceZoneVisual"}]},
                    {"id":3,"name":"Previous","components":[{"type":"BuildingSlotInfluenceZoneVisual"}]}]}]})";
}

TEST_F(BuildingSlotTest, SelectingShowsTheZoneGrowingIntoPlaceAndHidesOtherZones) {
    // The records are filled before spawning. Level 1 has no star yet, so each zone has the base
    // radius of 1.
    Build("a", 1);
    Build("b", 1);
    auto a = Spawn(ZoneSlot("a", "[0,0,0]")).front();
    auto b = Spawn(ZoneSlot("b", "[9,0,0]")).front();
    Frames();  // zones start hidden
    auto* aLogic = a->GetComponent<Game::BuildingSlotInfluenceZoneLogic>();
    auto* bLogic = b->GetComponent<Game::BuildingSlotInfluenceZoneLogic>();
    EXPECT_FALSE(aLogic->zoneVisualCurrent()->line()->enabled());

    a->GetComponent<Game::BuildingSlot>()->onBuildingSlotSelected.Invoke();
    // Two frames are enough to start the growth but not to finish it, which is why the radius must
    // still be below 1.
    Frames(2);
    Game::BuildingSlotInfluenceZoneVisual* current = aLogic->zoneVisualCurrent();
    EXPECT_TRUE(current->line()->enabled());
    EXPECT_GT(current->currentRadius(), 0.89f);
    EXPECT_LT(current->currentRadius(), 1.0f) << "grows from 90 % of its radius";
    // 70 frames at 60 per second are a little over a second, enough for the growth to end.
    Frames(70);
    EXPECT_FLOAT_EQ(current->currentRadius(), 1.0f);
    EXPECT_EQ(current->line()->positionCount(), 11);  // ceil(10 dots per unit x 1) + 1
    EXPECT_FLOAT_EQ(current->line()->startColor().a, 0.5f);
    EXPECT_FALSE(aLogic->zoneVisualPrevious()->line()->enabled()) << "no previous evolution";

    // Slot "a" is never told to hide: selecting another slot has to do that. Half a second of
    // frames covers the fade.
    b->GetComponent<Game::BuildingSlot>()->onBuildingSlotSelected.Invoke();
    Frames(30);
    EXPECT_FALSE(current->line()->enabled());
    EXPECT_TRUE(bLogic->zoneVisualCurrent()->line()->enabled());
}

TEST_F(BuildingSlotTest, NewEvolutionSwapsCirclesAndKeepsTheLargerPreviousZone) {
    Build("a", 1);
    auto a = Spawn(ZoneSlot("a", "[0,0,0]")).front();
    Frames();
    auto* logic = a->GetComponent<Game::BuildingSlotInfluenceZoneLogic>();
    logic->UpdateZoneVisuals(true, false);
    // The pointer is kept to show later that the same circle object changes role instead of being
    // replaced.
    Game::BuildingSlotInfluenceZoneVisual* first = logic->zoneVisualCurrent();

    // An evolution is 3 stars of 5 levels, so level 16 is the first level of the second one. A
    // full first evolution reaches 1 + 3 x 0.5 = 2.5.
    Build("a", 16);  // second evolution: its zone (1) is smaller than the full first one (2.5)
    Post("a");
    Frames(80);
    EXPECT_EQ(logic->currentEvolutionNumber(), 2);
    EXPECT_EQ(logic->zoneVisualPrevious(), first);
    EXPECT_FLOAT_EQ(logic->zoneVisualCurrent()->currentRadius(), 1.0f);
    EXPECT_FLOAT_EQ(first->currentRadius(), 2.5f);
    EXPECT_TRUE(first->line()->enabled());
    // The previous zone is drawn at half the 0.5 opacity of the current one.
    EXPECT_FLOAT_EQ(first->line()->startColor().a, 0.25f);

    // Needs no slot or logic object; both circles of this one are expected to fade out.
    Game::BuildingSlotInfluenceZoneLogic::HideAllZones();
    Frames(30);
    EXPECT_FALSE(first->line()->enabled());
    EXPECT_FALSE(logic->zoneVisualCurrent()->line()->enabled());
}

TEST_F(BuildingSlotTest, ZoneCircleDrawsOnlyMeaningfulRadii) {
    auto* circle = SpawnOne<Game::BuildingSlotInfluenceZoneVisual>("BuildingSlotInfluenceZoneVisual", "{}");
    struct Case {
        float radius;
        bool enabled;
        int points;
    };
    // Points are the radius times 10, rounded up, plus one: 0.25 gives ceil(2.5) + 1 = 4 and 1.05
    // gives ceil(10.5) + 1 = 12. Negative and tiny radii switch the line off.
    const Case cases[] = {{-2, false, 0}, {0.0005f, false, 0}, {0.25f, true, 4}, {1.05f, true, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        circle->UpdateZone(true, c.radius, false, {1, 0, 0, 1});
        EXPECT_EQ(circle->line()->enabled(), c.enabled);
        if (c.enabled) {
            EXPECT_EQ(circle->line()->positionCount(), c.points);
            // Unlike the point count, the repetition is not rounded: 2.5 for a radius of 0.25.
            EXPECT_NEAR(circle->dotRepetition(), 10 * c.radius, 1e-4f);
            const engine::Vec3 p = circle->line()->GetPosition(1);
            // Each checked point lies on the circle itself, with a small fixed offset in z.
            EXPECT_NEAR(std::hypot(p.x, p.y), c.radius, 1e-5f);
            EXPECT_FLOAT_EQ(p.z, -0.001f);
        }
    }
    // The shorter overload hides the circle with a fade, so line and opacity are only checked
    // after half a second.
    circle->UpdateZone(false, true);
    Frames(30);
    EXPECT_FALSE(circle->line()->enabled());
    EXPECT_FLOAT_EQ(circle->line()->startColor().a, 0.0f);
}

}  // namespace
