// What the shipped city says about things a player cannot have yet, and what it shows when money
// comes in: a locked slot names the population that opens it and answers a tap with the need and
// the count; the next island says the same; collected offline income floats up with a coin burst.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "engine/world/ParticleEmitter.h"
#include "game/city/Population.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/PopulationConfig.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/feedback/BuildingSlotVisual.h"
#include "game/feedback/WorldSpaceTextMessagePopup.h"
#include "tests/app/PlayThroughFixture.h"

namespace {

using testing_support::Json;

// Lookups shared by the tests below. Expected texts are composed from the live population config
// and the game's own formatters, so retuning a milestone or changing the number format moves both
// sides of a comparison together.
class LockedAndCollectedTest : public testing_support::PlayThroughFixture {
protected:
    // Null when no tracked slot has the id, so the caller asserts on the result before using it.
    Game::BuildingSlot* SlotById(const std::string& id) {
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            if (slot->slotId() == id) return slot;
        return nullptr;
    }
    // The first text component whose object bears the name wins. A miss gives a visible marker
    // such as "<no Requirement>" rather than an empty string, so the failed comparison tells which
    // object was absent.
    static std::string TextUnder(engine::GameObject& root, const std::string& name) {
        std::vector<engine::Text*> texts;
        root.GetComponentsInChildren(texts);
        for (engine::Text* text : texts)
            if (text->gameObject().name() == name) return text->text();
        return "<no " + name + ">";
    }
    // Milestones count from 1 while the config's list starts at 0, so milestone 1 reads entry 0.
    // Zero must not be passed: the subtraction gives -1, which the cast turns into a huge index.
    int Threshold(int milestone) {
        const Game::Population* population = Game::ObjectTracker::GetAny<Game::Population>();
        return population->populationConfig()
            ->milestones[static_cast<size_t>(milestone - 1)]
            .populationRequired;
    }
    static std::string People(int count) {
        return Game::BigNumbers::FormatPopulation(static_cast<float>(count));
    }
};

TEST_F(LockedAndCollectedTest, ALockedSlotNamesItsNeedAndATapAnswersWithTheNeedAndTheCount) {
    // A2's first building opens A4, which then waits for the first milestone.
    BuildFirstSlotByTaps();
    ASSERT_TRUE(Game::SlotProgressTransitions::Build("A2", "b6"));
    // Twenty frames of 0.2 s give the slot four seconds of game time.
    engine.Frames(20, 0.2f);  // the newly opened slot shows itself after a moment
    Game::BuildingSlot* a4 = SlotById("A4");
    ASSERT_NE(a4, nullptr);
    ASSERT_TRUE(a4->isUnlocked());
    ASSERT_FALSE(a4->isMilestoneReached());
    // The need comes from the slot's own required milestone, so the test holds if the city assigns
    // A4 another one.
    const std::string need = People(Threshold(a4->milestoneRequired()));
    engine::GameObject* marker = nullptr;
    // Looks at the slot's direct children alone; a marker moved deeper in the hierarchy would be
    // missed and fail the assertion below.
    for (engine::Transform* child : a4->transform().children())
        if (child->gameObject().name() == "Marker Locked") marker = &child->gameObject();
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(marker->activeInHierarchy());
    EXPECT_EQ(TextUnder(*marker, "Requirement"), "<sprite name=\"PopulationWhite\"> " + need)
        << "the locked marker names the population that opens the slot";

    // Taken before the tap as the reference for the camera check further down.
    const float markerX = Dump()["camera"]["marker"][0].get<float>();
    TapSlot("A4");
    EXPECT_EQ(Dump()["popup"], "none") << "a locked slot opens nothing";
    auto* visual = a4->GetComponent<Game::BuildingSlotVisual>();
    ASSERT_NE(visual, nullptr);
    ASSERT_NE(visual->lockedMessage(), nullptr) << "but answers the tap";
    // The message carries the count as formatted text, so the raw number from the dump goes
    // through People before it is compared.
    const int population = Dump()["population"].get<int>();
    EXPECT_EQ(TextUnder(*visual->lockedMessage(), "Label"),
              "Opens at <sprite name=\"PopulationWhite\"> " + need + " (now " + People(population) + ")");
    auto* floating = visual->lockedMessage()->GetComponent<Game::WorldSpaceTextMessagePopup>();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->sequence().IsActive()) << "it floats up";
    EXPECT_NEAR(Dump()["camera"]["marker"][0].get<float>(), markerX, 1e-3f)
        << "the camera stays where the player looks";

    // A second tap replaces the answer instead of stacking another on it.
    const engine::Ref<engine::GameObject> first(visual->lockedMessage());
    engine.Frames(12, 0.05f);  // past the marker's tap cooldown
    TapSlot("A4");
    EXPECT_EQ(first.Get(), nullptr) << "the first answer is gone";
    EXPECT_NE(visual->lockedMessage(), nullptr) << "for a new one";
    // Four seconds of game time, enough for the second message to finish and remove itself.
    engine.Frames(80, 0.05f);
    EXPECT_EQ(visual->lockedMessage(), nullptr) << "the answer goes away by itself";
}

TEST_F(LockedAndCollectedTest, TheNextIslandSaysWhatOpensIt) {
    engine::GameObject* teaser = Named("Next Island Teaser");
    ASSERT_NE(teaser, nullptr);
    const Game::Population* population = Game::ObjectTracker::GetAny<Game::Population>();
    // With milestones counted from 1, the list's size is also the number of the last one: for five
    // entries, Threshold(5) reads index 4.
    const int last = static_cast<int>(population->populationConfig()->milestones.size());
    EXPECT_EQ(TextUnder(*teaser, "Requirement"),
              "<sprite name=\"PopulationWhite\"> " + People(Threshold(last)));
}

TEST_F(LockedAndCollectedTest, CollectedOfflineIncomeFloatsUpWithACoinBurst) {
    BuildFirstSlotByTaps();
    // One hour in milliseconds. Just the UTC clock jumps; no frames run during the hour, so the
    // city earns nothing by ordinary play and the gap has to be noticed in the frames that follow.
    engine.clock().ShiftUtc(3600LL * 1000);
    engine.Frames(20, 0.05f);
    ASSERT_EQ(Dump()["popup"], "offlineIncome");
    // Read while the popup is still open, because collecting clears the waiting amount and the
    // floating label is checked against it later.
    const float offered = Dump()["offlineIncome"].get<float>();
    // The search covers the loaded scenes, not just the active one, and picks the button by the
    // method its click calls, so renaming or moving the button does not break the test.
    std::vector<engine::Button*> collect;
    for (auto* popup : AllLoaded<engine::Button>())
        for (const auto& call : popup->onClick().persistentCalls())
            if (call.method == "OnCollectPressed") collect.push_back(popup);
    // One entry is added per matching call, so this also catches a single button wired to collect
    // twice.
    ASSERT_EQ(collect.size(), 1u);
    TapAt(CenterOf(*collect[0]));
    // These 0.4 s come on top of the 0.6 s that TapAt has already run.
    engine.Frames(4, 0.1f);  // the popup has gone and the message's delay has passed

    engine::GameObject* effects = Named("[OfflineIncome] OnCollectedEffects");
    ASSERT_NE(effects, nullptr) << "the collect effects stand in the city, not in the closed popup";
    std::vector<Game::WorldSpaceTextMessagePopup*> messages;
    effects->GetComponentsInChildren(messages);
    ASSERT_EQ(messages.size(), 1u) << "one floating message";
    EXPECT_EQ(TextUnder(messages[0]->gameObject(), "Label"),
              "<sprite name=\"Coin\"> " + Game::BigNumbers::FormatCurrency(offered, true));
    EXPECT_TRUE(messages[0]->sequence().IsActive()) << "it rises and fades";
    std::vector<engine::ParticleEmitter*> bursts;
    effects->GetComponentsInChildren(bursts);
    ASSERT_FALSE(bursts.empty());
    EXPECT_GT(bursts[0]->particleCount(), 10) << "a burst of coins, not an empty effect";

    // Four more seconds let the message and the coins run out, after which their shared parent
    // must be gone too.
    engine.Frames(40, 0.1f);
    EXPECT_EQ(Named("[OfflineIncome] OnCollectedEffects"), nullptr) << "and all of it goes away";
}

}  // namespace
