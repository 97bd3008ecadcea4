// The shipped gameplay scene shows its state: slot markers and building models, house models,
// the money and population counters on the screen, and the arrow over an affordable upgrade.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/city/BuildingSlot.h"
#include "game/city/HouseSlot.h"
#include "game/city/Population.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/Currency.h"
#include "game/economy/PlayerProgress.h"
#include "game/feedback/BuildingSlotVisual.h"
#include "game/feedback/BuildingUpgradeIndicator.h"
#include "game/feedback/HouseSlotVisual.h"
#include "game/persistence/IStorage.h"
#include "game/startup/GameTypes.h"
#include "tests/support/MemoryProgressStorage.h"
#include "tests/support/TestEngine.h"

namespace {

using MemoryStorage = testing_support::MemoryProgressStorage;

// Loads the gameplay scene afresh for each test and compares what its objects display with the
// state behind them. A test changes the progress record, announces the change on the bus, runs
// frames so that the visuals can follow, and then reads child objects, models and HUD texts. The
// bus and the storage belong to the fixture and are shared with the scene through the service
// registry, so they must be registered before the scene loads and stay alive until the engine has
// shut down.
class GameplayFeedbackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterEngineTypes();
        Game::RegisterGameTypes();
    }
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        Game::ObjectTracker::Clear();
        Game::Services::Set<Game::IEventBus>(&bus);
        Game::Services::Set<Game::IStorage>(&storage);
        Game::AllBuildingsConfig::LoadAndRegister();
        // A fatal failure here skips the test body, yet TearDown still runs and unregisters the
        // services.
        ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);
        Seconds(0.1f);
    }
    void TearDown() override {
        // The shutdown comes first, so the scene's objects go while the services they were given
        // are still registered; the tracker is emptied last, leaving nothing for the next test.
        engine.Shutdown();
        Game::Services::Set<const Game::AllBuildingsConfig>(nullptr);
        Game::Services::Set<Game::IStorage>(nullptr);
        Game::Services::Set<Game::IEventBus>(nullptr);
        Game::ObjectTracker::Clear();
    }
    // Adding 0.5 rounds to the nearest whole frame: 0.1 s gives 6.5, cut to 6 frames, and 1 s
    // gives 60.
    void Seconds(float s) { engine.Frames(static_cast<int>(s * 60.0f + 0.5f), 1.0f / 60.0f); }
    Game::BuildingSlot* Slot(const std::string& id) {
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            if (slot->slotId() == id) return slot;
        return nullptr;
    }
    // Reads the child's own active flag, not that of its parents. A missing child counts as
    // inactive.
    static bool Active(const Game::BuildingSlot& slot, const char* child) {
        const engine::Transform* t = slot.transform().Find(child);
        return t && t->gameObject().activeSelf();
    }
    // Returns the name of the first living child. Dead children still in the list are skipped, so
    // a replaced model is not reported; no model gives an empty string.
    static std::string ModelOf(const engine::Transform* container) {
        if (container)
            for (const engine::Transform* child : container->children())
                if (child->gameObject().IsAlive()) return child->gameObject().name();
        return "";
    }
    // The record is filled before the event is posted because the event carries only the slot id.
    // The maximum never drops: level 1 and then 5 leaves 5, and a later 3 would still leave 5. No
    // frame runs here, so callers advance time themselves.
    void Build(const std::string& slotId, const std::string& buildingId, int powerLevel) {
        Game::SlotProgress& record = storage.progress->GetBuildingSlotProgress(slotId);
        record.buildingId = buildingId;
        record.sequence = 1;
        record.powerLevel = powerLevel;
        record.powerLevelMax = std::max(record.powerLevelMax, powerLevel);
        bus.Post(Game::OnBuildingSlotLevelChanged{slotId});
    }
    static std::string TextOf(const char* path) {
        // The counters sit in the HUD's safe-area container.
        const engine::GameObject* hud = engine::GameObject::Find("Safe Area");
        const engine::Transform* t = hud ? hud->transform().Find(path) : nullptr;
        const engine::Text* text = t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
        // The placeholder tells an absent object or component from a text that is merely empty.
        return text ? text->text() : "<missing>";
    }

    testing_support::TestEngine engine{CITY_CONTENT_DIR};
    Game::DefaultEventBus bus{true};
    MemoryStorage storage;
};

TEST_F(GameplayFeedbackTest, EverySlotShowsTheMarkerOfItsStateAndABuiltSlotItsModel) {
    int slots = 0;
    for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>()) {
        SCOPED_TRACE(slot->slotId());
        ++slots;
        ASSERT_NE(slot->GetComponent<Game::BuildingSlotVisual>(), nullptr);
        // An unlocked slot shows exactly one of these two markers, depending on its milestone; a
        // locked slot shows neither.
        EXPECT_EQ(Active(*slot, "Marker Unlocked"), slot->isUnlocked() && slot->isMilestoneReached());
        EXPECT_EQ(Active(*slot, "Marker Locked"), slot->isUnlocked() && !slot->isMilestoneReached());
        EXPECT_FALSE(Active(*slot, "Marker Built"));
        EXPECT_NE(slot->transform().Find("Upgrade Arrow"), nullptr);
    }
    // Without this count, an empty tracker would let the loop above pass unnoticed.
    EXPECT_EQ(slots, 24);

    Build("A1", "b1", 1);
    Seconds(1);
    Game::BuildingSlot* a1 = Slot("A1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(ModelOf(a1->GetComponent<Game::BuildingSlotVisual>()->buildingContainer()), "Fire Station 0");
    EXPECT_TRUE(Active(*a1, "Marker Built"));
    EXPECT_FALSE(Active(*a1, "Marker Unlocked"));
    // Same slot and building, only the level rises from 1 to 5, so the new model name can come
    // only from the upgrade.
    Build("A1", "b1", 5);
    Seconds(1);
    EXPECT_EQ(ModelOf(a1->GetComponent<Game::BuildingSlotVisual>()->buildingContainer()), "Fire Station 1");
}

TEST_F(GameplayFeedbackTest, HousesAroundAFreshBuildingShowTheirModels) {
    Build("A1", "b1", 1);
    Seconds(4);
    int houses = 0, withModel = 0;
    for (Game::HouseSlot* house : Game::ObjectTracker::Get<Game::HouseSlot>()) {
        const auto* visual = house->GetComponent<Game::HouseSlotVisual>();
        ASSERT_NE(visual, nullptr);
        // Empty cells are left out of the count, but only after their visual was checked.
        if (!house->hasHouse()) continue;
        ++houses;
        withModel += !ModelOf(visual->buildingContainer()).empty() ? 1 : 0;
    }
    // Keeps the equality below from passing as 0 == 0.
    EXPECT_GT(houses, 5);
    EXPECT_EQ(withModel, houses) << "every house shows a model";
}

TEST_F(GameplayFeedbackTest, TheScreenShowsMoneyWithItsCoinAndThePopulation) {
    auto* currency = Game::Services::Get<Game::Currency>();
    ASSERT_NE(currency, nullptr);
    Build("A1", "b1", 1);
    ASSERT_TRUE(currency->TryToSpendMoney(30));
    // No frame has run since the money was spent, so both texts must already have changed during
    // that call.
    EXPECT_EQ(TextOf("Money Counter/Money"),
              "<sprite name=\"Coin\"> " + Game::BigNumbers::FormatCurrency(currency->GetMoneyAmount(), true));
    EXPECT_EQ(TextOf("Money Counter/Money Change/Amount"), "-30");
    Seconds(5);
    // Expected values are read after the wait, since population and income may move during it.
    const auto* population = Game::ObjectTracker::GetAny<Game::Population>();
    EXPECT_EQ(TextOf("Population Counter/Population"), std::to_string(population->currentPopulation()));
    EXPECT_EQ(TextOf("Money Counter/Income"),
              "+" + Game::BigNumbers::FormatCurrency(currency->GetMoneyIncomePerSecond(), true) + "/s");
}

TEST_F(GameplayFeedbackTest, TheArrowRisesOverABuildingOnceItsUpgradeIsAffordable) {
    Build("A1", "b1", 1);
    storage.progress->moneyInitialized = true;
    // The balance is written straight into the record with no event, so the indicator has to
    // notice it while frames run.
    storage.progress->moneyValue = 0;
    Seconds(1);
    const auto* arrow = Slot("A1")
                            ->transform()
                            .Find("Upgrade Arrow")
                            ->gameObject()
                            .GetComponent<Game::BuildingUpgradeIndicator>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->isShown());
    storage.progress->moneyValue = 1e6f;
    Seconds(1);
    EXPECT_TRUE(arrow->isShown());
    EXPECT_GT(arrow->transform().position().y, 1.0f) << "above the model";
}

}  // namespace
