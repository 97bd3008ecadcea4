// The population counter and its milestone popup, the floating "+N" messages over house grids, the
// floating text itself and the next island teaser.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/city/BuildingSlot.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/city/HousesStateUpdater.h"
#include "game/city/Population.h"
#include "game/feedback/NextIslandTeaser.h"
#include "game/feedback/PopulationCounter.h"
#include "game/feedback/PopulationIncreasedFeedback.h"
#include "game/feedback/WorldSpaceTextMessagePopup.h"
#include "game/popups/NewMilestonePopupSettings.h"
#include "game/scenes/Scenes.h"
#include "tests/game/feedback/FeedbackFixture.h"

namespace Game {
class NewMilestonePopup;
}

namespace {

using feedback_test::FeedbackFixture;

// Stands in for the milestone popup's controller: claims the queued request when its scene wakes.
std::vector<int> g_announced;
class MilestonePopupStandIn final : public engine::Component {
public:
    // Nothing is registered, so the popup's scene file can place this component but sets no fields
    // on it.
    static void Reflect(engine::TypeBuilder<MilestonePopupStandIn>&) {}

protected:
    // Takes the request while the scene is waking and records its threshold. Without a request it
    // records -1, so a popup scene opened for no reason shows up as a wrong entry in the list
    // instead of passing unnoticed.
    void Awake() override {
        const auto settings =
            Game::Scenes::OnSceneControllerLoaded<Game::NewMilestonePopup, Game::NewMilestonePopupSettings>();
        g_announced.push_back(settings ? settings->newPopulationValue : -1);
    }
};

class PopulationFeedbackTest : public FeedbackFixture {
protected:
    static void SetUpTestSuite() {
        FeedbackFixture::SetUpTestSuite();
        engine::TypeRegistry::RegisterComponent<MilestonePopupStandIn>("MilestonePopupStandIn");
    }
    void SetUp() override {
        FeedbackFixture::SetUp();
        // The list is global and outlives a test, so entries of an earlier test would count as
        // announcements of this one.
        g_announced.clear();
        content.Write("resources/Population.json",
                      R"({"type":"PopulationConfig","fields":{"populationBase":10,
            "populationPerHouseLevel":[3],"milestones":[{"populationRequired":100},{"populationRequired":200}]}})");
        content.Write("scenes/NewMilestonePopup.json",
                      R"({"objects":[{"name":"Popup","components":[{"type":"MilestonePopupStandIn"}]}]})");
        // Spawned after the files are written, since it names the population config among them.
        population = SpawnOne<Game::Population>("Population", R"({"m_populationConfig":"Population"})");
    }
    // The base of 10 is taken off because the population adds it again: a total of 90 is stored as
    // 80 extra. This holds while no houses add people of their own. The id passed to Post belongs
    // to no slot, as the call is there to cause a recount.
    void SetPopulation(int total) {
        progress().extraPopulation = total - 10;
        Post("any");
    }
    // Finds the popup's scene once it has loaded. While it is still loading the result is nullptr,
    // so the callers ask again frame by frame and don't keep the pointer.
    engine::Scene* PopupScene() {
        for (int i = 0; i < engine->scenes().sceneCount(); ++i)
            if (engine::Scene* s = engine->scenes().GetSceneAt(i);
                s->isLoaded() && s->name() == "NewMilestonePopup")
                return s;
        return nullptr;
    }
    Game::Population* population = nullptr;
};

// The counter takes three seconds for a rise, which is the time the waits in these tests are
// measured against.
class CounterTest : public PopulationFeedbackTest {
protected:
    void SetUp() override {
        PopulationFeedbackTest::SetUp();
        const auto roots = Spawn(R"({"objects":[{"id":1,"name":"Population Counter","components":[
            {"type":"PopulationCounter","fields":{"m_valueText":10,"m_progressBar":11,"m_increaseDuration":3}}],
            "children":[{"id":10,"name":"Value","components":[{"type":"Text"}]},
                        {"id":11,"name":"Bar","components":[{"type":"Image","fields":{"m_type":"Filled"}}]}]}]})");
        counter = roots.front()->GetComponent<Game::PopulationCounter>();
        text = roots.front()->transform().Find("Value")->gameObject().GetComponent<engine::Text>();
        bar = roots.front()->transform().Find("Bar")->gameObject().GetComponent<engine::Image>();
    }
    Game::PopulationCounter* counter = nullptr;
    engine::Text* text = nullptr;
    engine::Image* bar = nullptr;
};

TEST_F(CounterTest, TheFirstFigureShowsAtOnceAndARiseIsCountedUpOverTheDuration) {
    // Set before the first frame, so the counter's first figure is 10 + 40 = 50 and there is no
    // earlier one to count from. The bar is half full, at 50 of the first 100.
    progress().extraPopulation = 40;
    Frames(2);
    EXPECT_EQ(text->text(), "50");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);

    SetPopulation(90);
    Frames(2);
    const int early = counter->displayedPopulation();
    EXPECT_GE(early, 50);
    EXPECT_LT(early, 60) << "eased in: it starts slowly";
    // About halfway through the three seconds the figure has to be strictly between start and end.
    // Two more seconds then take it past the full duration.
    Seconds(1.5f);
    EXPECT_GT(counter->displayedPopulation(), 60);
    EXPECT_LT(counter->displayedPopulation(), 90);
    Seconds(2);
    EXPECT_EQ(text->text(), "90");
    EXPECT_FALSE(counter->isCounting());
    EXPECT_TRUE(g_announced.empty()) << "no milestone was passed";
}

TEST_F(CounterTest, PassingAMilestoneOpensItsPopupOnceAndTheCountWaitsWhileItIsOpen) {
    progress().extraPopulation = 40;
    Frames(2);
    SetPopulation(150);
    // The limit turns a popup that never opens into a failed assertion instead of an endless loop.
    int frames = 0;
    while (!PopupScene() && frames++ < 600) Frames();
    ASSERT_NE(PopupScene(), nullptr) << "the milestone popup opened";
    EXPECT_EQ(g_announced, std::vector<int>{100}) << "announces the threshold reached";
    EXPECT_EQ(counter->displayedPopulation(), 100);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f) << "the reached threshold shows a full bar";

    // Five seconds exceed the whole duration of three, so a count that did not stop would have
    // reached 150 by now.
    Seconds(5);
    EXPECT_EQ(counter->displayedPopulation(), 100) << "the count waits while the popup is open";
    EXPECT_TRUE(Game::PopulationCounter::IsMilestonePopupPresent());

    // Closing the popup's scene is what lets the count go on.
    engine->scenes().UnloadSceneAsync(PopupScene());
    Seconds(5);
    EXPECT_EQ(text->text(), "150");
    EXPECT_EQ(g_announced, std::vector<int>{100}) << "exactly once";
    // Past a milestone the bar starts again from that threshold: (150 - 100) / (200 - 100) = 0.5.
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.5f);
}

TEST_F(CounterTest, AMilestonePassedOnlyByTheLastStepIsStillAnnounced) {
    progress().extraPopulation = 40;
    Frames(2);
    SetPopulation(101);
    Frames();  // the recount
    // Long frames: the eased steps stop short of 100 until the very last one.
    engine.Frames(4, 1.0f);
    // The long frames may already have requested the popup, but its scene still needs time to
    // load, so up to 120 more calls wait for it.
    int frames = 0;
    while (!PopupScene() && frames++ < 120) Frames();
    EXPECT_EQ(g_announced, std::vector<int>{100});
    engine->scenes().UnloadSceneAsync(PopupScene());
    Seconds(1);
    EXPECT_EQ(text->text(), "101");
}

TEST_F(CounterTest, OnlyARiseOntoOrPastAMilestoneIsAnnounced) {
    // Each step counts from where the one before ended; thresholds are 100 and 200.
    struct Step {
        int population;
        int announced;  // the threshold announced, 0 for none
    };
    // The starting figure matters as much as the target. Going from 100 to 250 announces 200
    // alone, since 100 was already reached, and the falls to 200, 150 and 50 announce nothing.
    const Step steps[] = {
        {150, 0},                // the first figure shows at once
        {90, 0},                 // falling below a milestone is no news
        {99, 0},    {100, 100},  // exactly the threshold is reaching it
        {100, 0},                // the same figure again
        {250, 200}, {200, 0},    // falling onto a lower threshold
        {150, 0},   {50, 0},     // below two at once
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("to " + std::to_string(step.population));
        // Cleared for each step, so the list is compared with what this step alone announced.
        g_announced.clear();
        SetPopulation(step.population);
        // Without it the count has not begun, isCounting is still false, and the loop below would
        // end before doing anything.
        Frames();  // the recount
        for (int frame = 0; frame < 600 && (counter->isCounting() || PopupScene()); ++frame) {
            // Closes each popup as soon as it is found, because an open one holds up the count.
            // The loop ends when the count is done and no popup is left, or after 600 rounds.
            if (engine::Scene* popup = PopupScene()) engine->scenes().UnloadSceneAsync(popup);
            Frames();
        }
        Frames(2);
        EXPECT_EQ(text->text(), std::to_string(step.population));
        EXPECT_EQ(g_announced, step.announced ? std::vector<int>{step.announced} : std::vector<int>{});
    }
}

// Builds a small working city: a 2 by 2 house grid, one building at the same place whose influence
// fills it, and the updater that turns influence into houses. The messages then come from real
// population changes, not from figures set by hand.
class MessagesTest : public PopulationFeedbackTest {
protected:
    void SetUp() override {
        PopulationFeedbackTest::SetUp();
        evolutionConfig.initialInfluenceRadius = 50;  // one building covers the whole grid
        content.Write(
            "resources/Houses/Small.json",
            R"({"type":"HouseConfig","fields":{"blockSize":{"x":1,"y":1,"z":2},"visuals":[{"level":1}]}})");
        content.Write(
            "resources/Grids/Small.json",
            R"({"type":"HouseGridContent","fields":{"allowedConfigs":[{"config":"Houses/Small"}]}})");
        content.Write("templates/Message.json", R"({"objects":[{"id":1,"name":"Message","components":[
            {"type":"WorldSpaceTextMessagePopup","fields":{"m_root":1,"m_text":2}}],
            "children":[{"id":2,"name":"Label","components":[{"type":"Text"}]}]}]})");
        grid = SpawnOne<Game::HouseGrid>("HouseGrid", R"({"m_content":"Grids/Small","m_gridSize":[2,2],
            "m_gridCellSize":[1.5,1.5]})",
                                         "[10,0,20]");
        Build("s", 1);
        SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":"s","m_isUnlockedByDefault":true})",
                                     "[10,0,20]");
        SpawnOne<Game::HousesStateUpdater>("HousesStateUpdater", "{}");
        // Both ends of the appearance delay are 0.5, which removes its spread and lets the tests
        // rely on an exact time.
        const auto roots = Spawn(R"({"objects":[{"id":1,"name":"Feedback","components":[
            {"type":"PopulationIncreasedFeedback","fields":{"m_messagePrefab":"Message","m_messagesContainer":2,
             "m_appearanceDelay":[0.5,0.5],"m_appearanceCooldown":1,"m_offsetVertical":0.5}}],
            "children":[{"id":2,"name":"Messages"}]}]})");
        messages = roots.front()->transform().Find("Messages");
        // Lets the first houses settle, so the figures the tests read at their start are a stable
        // base and later rises come from their own upgrades.
        Seconds(1);
    }
    // Build changes the record and Post announces it. Both are needed, in this order, for the
    // houses to see the new level.
    void Upgrade(int level) {
        Build("s", level);
        Post("s");
    }
    // Collects the labels of the messages still alive, in child order. Children already destroyed
    // are skipped, so an empty result means that no message is showing.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (engine::Transform* child : messages->children())
            if (child->gameObject().IsAlive())
                if (auto* label = child->gameObject().GetComponentInChildren<engine::Text>())
                    out.push_back(label->text());
        return out;
    }
    Game::HouseGrid* grid = nullptr;
    engine::Transform* messages = nullptr;
};

TEST_F(MessagesTest, AGridWhosePopulationGrewShowsItsRiseAboveItsHouses) {
    const int before = population->CalculateApproximateGridPopulation(*grid);
    ASSERT_GT(before, 0);
    Upgrade(10);  // two stars more: a stronger influence, so the houses grow
    Frames(2);
    // The expected number comes from the same calculation before and after the upgrade, so the
    // test does not depend on how many houses the grid chose to build.
    const int after = population->CalculateApproximateGridPopulation(*grid);
    ASSERT_GT(after, before);
    EXPECT_TRUE(Texts().empty()) << "not before the appearance delay";
    Seconds(0.5f);
    ASSERT_EQ(Texts(),
              std::vector<std::string>{"<sprite name=\"Population\"> +" + std::to_string(after - before)});

    // Above the middle of the houses, at two cell widths (the houses' height) plus the offset.
    const engine::Transform* message = FirstLive(messages) ? &FirstLive(messages)->transform() : nullptr;
    ASSERT_NE(message, nullptr);
    const engine::Vec3 at = message->position();
    // Neighbouring cells are 1.5 apart, so the middle of a 2 by 2 block is 0.75 from its first
    // cell, which stands at the grid's own 10 and 20.
    EXPECT_NEAR(at.x, 10.0f + 0.75f, 1e-3f);
    EXPECT_NEAR(at.z, 20.0f + 0.75f, 1e-3f);
    // A range, because the message is already rising: it starts at 1.5 * 2 + 0.5 = 3.5 and climbs
    // at most 0.4, to 3.9.
    EXPECT_GE(at.y, 1.5f * 2 + 0.5f - 1e-3f);
    EXPECT_LE(at.y, 1.5f * 2 + 0.5f + 0.4f + 1e-3f);

    Seconds(2.2f);
    EXPECT_TRUE(Texts().empty()) << "the message goes after its two seconds";
}

TEST_F(MessagesTest, RisesWithinTheDelayAreSummedIntoOneMessage) {
    const int before = population->CalculateApproximateGridPopulation(*grid);
    Upgrade(10);
    // A few frames, still inside the half second of delay, so the second upgrade arrives before
    // the first message has appeared.
    Frames(6);
    Upgrade(20);
    Frames(2);
    const int after = population->CalculateApproximateGridPopulation(*grid);
    Seconds(0.6f);
    EXPECT_EQ(Texts(),
              std::vector<std::string>{"<sprite name=\"Population\"> +" + std::to_string(after - before)});
    // Long enough for the first message to end and for the cooldown of one second to pass, so a
    // held back second message would have shown by now.
    Seconds(2.5f);
    EXPECT_TRUE(Texts().empty()) << "no second message for the same rise";
}

TEST_F(MessagesTest, AFallShowsNothing) {
    Upgrade(10);
    // The rise from the first upgrade is shown and gone within these three seconds: half a second
    // of delay and two of life. What follows belongs to the fall alone.
    Seconds(3);
    Upgrade(1);
    Seconds(3);
    EXPECT_TRUE(Texts().empty() || Texts().front().find("+-") == std::string::npos);
    for (const std::string& t : Texts()) EXPECT_EQ(t.find('-'), std::string::npos) << t;
}

TEST_F(PopulationFeedbackTest, TheFloatingTextRisesForItsDurationAfterItsDelayThenGoes) {
    content.Write("templates/Text.json", R"({"objects":[{"id":1,"name":"Message","components":[
        {"type":"WorldSpaceTextMessagePopup","fields":{"m_root":1,"m_text":2}}],
        "children":[{"id":2,"name":"Label","components":[{"type":"Text"}]}]}]})");
    engine::GameObject* object = engine::Instantiate(Template("Text"));
    // The popup destroys its own object at the end, which leaves the raw pointer dangling. The Ref
    // then gives nullptr, so it is the one to ask afterwards.
    const engine::Ref<engine::GameObject> handle(object);
    auto* popup = object->GetComponent<Game::WorldSpaceTextMessagePopup>();
    popup->Show({1, 2, 3}, "hello", 0.5f);
    EXPECT_EQ(object->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->text(), "hello");
    Seconds(0.4f);
    EXPECT_NEAR(object->transform().localScale().x, 0.0f, 1e-4f) << "hidden during the delay";
    EXPECT_NEAR(object->transform().position().y, 2.0f, 1e-4f);
    Seconds(1.1f);  // a second into its life: full size, halfway up
    EXPECT_NEAR(object->transform().localScale().x, 1.0f, 1e-4f);
    // 0.4 + 1.1 seconds less the delay of 0.5 is one second of two, so half the rise of 0.4 is
    // done: 2 + 0.2 = 2.2.
    EXPECT_NEAR(object->transform().position().y, 2.2f, 0.02f);
    Seconds(0.95f);  // just before the end of its two seconds: nearly the whole rise
    EXPECT_TRUE(object->IsAlive());
    // After 1.95 of the two seconds the height is 2 + 0.4 * 1.95 / 2 = 2.39. The next 0.2 seconds
    // pass the end.
    EXPECT_NEAR(object->transform().position().y, 2.39f, 0.01f);
    Seconds(0.2f);
    EXPECT_EQ(handle.Get(), nullptr) << "destroyed after its sequence";
}

TEST_F(PopulationFeedbackTest, TheTeaserNamesItsMilestoneAndOpensForGoodOnceReached) {
    struct Case {
        int milestone;
        const char* label;
    };
    // A milestone past the table names the last threshold.
    for (const Case c : {Case{1, "100"}, Case{2, "200"}, Case{7, "200"}}) {
        SCOPED_TRACE(c.milestone);
        const auto roots = Spawn(R"({"objects":[{"id":1,"name":"Teaser","components":[
            {"type":"NextIslandTeaser","fields":{"m_populationMilestone":)" +
                                 std::to_string(c.milestone) +
                                 R"(,"m_populationText":10,"m_lockedVisual":11,"m_unlockedVisual":12}}],
            "children":[{"id":10,"name":"Label","components":[{"type":"Text"}]},{"id":11,"name":"Locked"},
                        {"id":12,"name":"Unlocked"}]}]})");
        Frames();
        engine::Transform& t = roots.front()->transform();
        EXPECT_EQ(t.Find("Label")->gameObject().GetComponent<engine::Text>()->text(),
                  std::string("<sprite name=\"PopulationWhite\"> ") + c.label);
        // The population is still the base of 10, below both thresholds, so each teaser must show
        // its locked side.
        EXPECT_TRUE(t.Find("Locked")->gameObject().activeSelf());
        EXPECT_FALSE(t.Find("Unlocked")->gameObject().activeSelf());
    }
    // This teaser is given no text field, so it also runs the case of a teaser without a label.
    const auto roots = Spawn(R"({"objects":[{"id":1,"name":"Teaser","components":[
        {"type":"NextIslandTeaser","fields":{"m_populationMilestone":1,"m_lockedVisual":11,"m_unlockedVisual":12}}],
        "children":[{"id":11,"name":"Locked"},{"id":12,"name":"Unlocked"}]}]})");
    auto* one = roots.front()->GetComponent<Game::NextIslandTeaser>();
    Frames(2);
    EXPECT_FALSE(one->isUnlocked());
    SetPopulation(120);
    Frames(2);
    EXPECT_TRUE(one->isUnlocked());
    EXPECT_TRUE(roots.front()->transform().Find("Unlocked")->gameObject().activeSelf());
    // 50 is below the threshold of 100 again. Having opened at 120, the teaser must not go back to
    // its locked side.
    SetPopulation(50);
    Frames(2);
    EXPECT_TRUE(one->isUnlocked()) << "stays open";
}

}  // namespace
