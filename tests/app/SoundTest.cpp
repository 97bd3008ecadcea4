// The shipped game's sounds, heard through the engine's audio seam: what the sound manager queues
// on its audio source for the front-end to play (nothing here touches SDL).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"
#include "engine/world/AudioSource.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/popups/NewMilestonePopup.h"
#include "game/popups/NewMilestonePopupSettings.h"
#include "game/scenes/Scenes.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundSettings.h"
#include "tests/app/PlayThroughFixture.h"

namespace {

using Game::SoundManager;

// The fixture stands where the front-end would, reading the one-shots the game queues. They stay
// queued until Heard() clears them, so a test drains the queue before the action it wants to
// listen to, or it would also count older sounds.
class SoundTest : public testing_support::PlayThroughFixture {
protected:
    void SetUp() override {
        PlayThroughFixture::SetUp();
        manager = SoundManager::Current();
        // A failed assertion here ends SetUp, and gtest then skips the test body, so the tests use
        // manager, its settings and its source without checking for null.
        ASSERT_NE(manager, nullptr) << "start-up makes the sound manager";
        ASSERT_NE(manager->settings(), nullptr) << "with the shipped settings";
        ASSERT_NE(manager->source(), nullptr);
    }
    // Returns a reference, so it can't use ASSERT. An unknown name is recorded as a failure and
    // the test goes on with an empty static entry, which outlives the call.
    const Game::SoundEntry& Entry(const char* name) {
        const Game::SoundEntry* entry = manager->settings()->Find(name);
        EXPECT_NE(entry, nullptr) << name;
        static const Game::SoundEntry none;
        return entry ? *entry : none;
    }
    // The clips queued since the last call, in order.
    std::vector<std::string> Heard() {
        std::vector<std::string> clips;
        for (const engine::OneShot& shot : manager->source()->pendingOneShots()) clips.push_back(shot.clip);
        manager->source()->ClearOneShots();
        return clips;
    }
    // Drains the whole queue, not just the clip it looks for: a second call right after it finds
    // nothing. To check several clips of one action, read the queue once.
    bool HeardClipOf(const char* name) {
        const std::vector<std::string> heard = Heard();
        return std::find(heard.begin(), heard.end(), Entry(name).m_clip) != heard.end();
    }

    SoundManager* manager = nullptr;
};

TEST_F(SoundTest, APurchaseThroughTapsAsksForItsSoundAtItsVolume) {
    Heard();
    TapSlot("A1");
    EXPECT_TRUE(HeardClipOf(SoundManager::kPopup)) << "the create popup opening";
    BuildFirstSlotByTaps();
    bool purchase = false, tap = false;
    // Reads the queue without clearing it, because two clips and a volume are checked from the
    // same purchase.
    for (const engine::OneShot& shot : manager->source()->pendingOneShots()) {
        if (shot.clip == Entry(SoundManager::kPurchase).m_clip) {
            purchase = true;
            EXPECT_FLOAT_EQ(shot.volume, Entry(SoundManager::kPurchase).m_volume);
        }
        tap = tap || shot.clip == Entry(SoundManager::kTap).m_clip;
    }
    EXPECT_TRUE(purchase) << "buying a building sounds";
    EXPECT_TRUE(tap) << "the card's button sounds its tap";
}

TEST_F(SoundTest, EachStepOfABuildingHasItsOwnSound) {
    BuildFirstSlotByTaps();
    struct Step {
        int toLevel;
        const char* sound;
    };
    // Level 5 completes the first star; 15 the first evolution's last star; 16 is the second evolution.
    const std::vector<Step> steps = {{2, SoundManager::kLevelUp},
                                     {5, SoundManager::kStar},
                                     {6, SoundManager::kLevelUp},
                                     {15, SoundManager::kStar},
                                     {16, SoundManager::kEvolution}};
    int level = 1;
    for (const Step& step : steps) {
        // Stops one level short, so that only the upgrade under test is listened to. For the step
        // to 5, level is 2 here: two upgrades bring it to 4, and the checked one makes it 5. For 6
        // and 16 the loop does nothing.
        while (level < step.toLevel - 1) {
            ASSERT_TRUE(Game::SlotProgressTransitions::Upgrade("A1"));
            ++level;
        }
        engine.Frames(10, 0.05f);  // past every sound's repeat interval
        Heard();
        ASSERT_TRUE(Game::SlotProgressTransitions::Upgrade("A1"));
        ++level;
        const std::vector<std::string> heard = Heard();
        // Compares the whole list, so a star or an evolution must replace the level-up sound, not
        // play on top of it.
        EXPECT_EQ(heard, std::vector<std::string>{Entry(step.sound).m_clip}) << "level " << step.toLevel;
    }
    ASSERT_TRUE(Game::SlotProgressTransitions::Remove("A1"));
    // The queue was emptied after the last upgrade, so anything in it now would come from the
    // removal.
    EXPECT_TRUE(Heard().empty()) << "a removal is silent";
}

TEST_F(SoundTest, FrequentSoundsAreMixedBelowTheRareOnes) {
    float loudestFrequent = 0.0f, quietestRare = 1.0f;
    for (const char* name :
         {SoundManager::kTap, SoundManager::kPopup, SoundManager::kCoins, SoundManager::kLevelUp})
        loudestFrequent = std::max(loudestFrequent, Entry(name).m_volume);
    for (const char* name :
         {SoundManager::kPurchase, SoundManager::kStar, SoundManager::kEvolution, SoundManager::kMilestone})
        quietestRare = std::min(quietestRare, Entry(name).m_volume);
    // The loudest of the first group against the quietest of the second, so each frequent sound is
    // below each rare one.
    EXPECT_LT(loudestFrequent, quietestRare);
    EXPECT_LE(loudestFrequent, 0.5f);

    // A burst of the same sound within its interval is heard once.
    engine.Frames(10, 0.05f);
    Heard();
    EXPECT_TRUE(manager->Play(SoundManager::kCoins));
    // No frame runs between the two calls, so no game time passes and the second falls within the
    // interval. Play returns false and queues nothing.
    EXPECT_FALSE(manager->Play(SoundManager::kCoins));
    EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(SoundTest, TheHudSwitchMutesAndTheChoiceIsKept) {
    engine::GameObject* toggle = Named("Sound Toggle");
    ASSERT_NE(toggle, nullptr);
    TapAt(CenterOf(*toggle->GetComponent<engine::RectTransform>()));
    EXPECT_TRUE(manager->isMuted());
    EXPECT_TRUE(Named("Sound Off") && Named("Sound Off")->activeInHierarchy()) << "the switch shows it";
    Heard();
    BuildFirstSlotByTaps();
    EXPECT_TRUE(Heard().empty()) << "muted: nothing is asked of the audio source";

    // Kept in the preference store, so the next run starts muted.
    EXPECT_EQ(engine->preferences().GetInt(SoundManager::kMutedKey, 0), 1);
    // A second manager in the same engine stands in for the next run: it has only the stored
    // choice to learn the mute from.
    auto* next = engine::GameObject::Create("Next Run")->AddComponent<SoundManager>();
    EXPECT_TRUE(next->isMuted());
    engine::Object::Destroy(&next->gameObject());

    TapAt(CenterOf(*toggle->GetComponent<engine::RectTransform>()));
    EXPECT_FALSE(manager->isMuted());
    EXPECT_EQ(engine->preferences().GetInt(SoundManager::kMutedKey, 1), 0);
    EXPECT_TRUE(HeardClipOf(SoundManager::kTap)) << "unmuting answers with a tap";
}

TEST_F(SoundTest, CollectingMoneyAndAMilestoneSound) {
    BuildFirstSlotByTaps();
    // One hour in milliseconds. The clock jumps without frames being played, which the game takes
    // as an absence, and the building just bought gives it income to offer.
    engine.clock().ShiftUtc(3600LL * 1000);
    engine.Frames(20, 0.05f);
    ASSERT_EQ(Dump()["popup"], "offlineIncome");
    // Drops what was queued up to the popup's opening, so the coins must come from collecting.
    Heard();
    PressKey(engine::KeyCode::Escape);  // collects
    engine.Frames(20, 0.05f);
    EXPECT_TRUE(HeardClipOf(SoundManager::kCoins)) << "the collected income";

    Game::Scenes::OpenPopup<Game::NewMilestonePopup>(Game::NewMilestonePopupSettings(350));
    engine.Frames(20, 0.05f);
    ASSERT_EQ(Dump()["popup"], "milestone");
    EXPECT_TRUE(HeardClipOf(SoundManager::kMilestone)) << "the milestone popup opening";
}

}  // namespace
