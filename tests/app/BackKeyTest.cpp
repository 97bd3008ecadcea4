// The phone's back key (Escape) on the shipped popups: each one that can be closed closes, the way
// its own close (or collect) button would.
#include <gtest/gtest.h>

#include "game/core/Services.h"
#include "game/economy/Currency.h"
#include "game/popups/NewMilestonePopup.h"
#include "game/popups/NewMilestonePopupSettings.h"
#include "game/scenes/Scenes.h"
#include "tests/app/PlayThroughFixture.h"

namespace {

using testing_support::Json;

class BackKeyTest : public testing_support::PlayThroughFixture {
protected:
    // The key after a pause longer than a back button's swallow window.
    void PressBack() {
        engine.Frames(25, 0.05f);
        PressKey(engine::KeyCode::Escape);
        engine.Frames(20, 0.05f);  // closing clips end, popup scenes unload
    }
};

TEST_F(BackKeyTest, EscapeClosesEveryPopupThatCanBeClosed) {
    TapSlot("A1");
    ASSERT_EQ(Dump()["popup"], "create");
    PressBack();
    EXPECT_EQ(Dump()["popup"], "none") << "the create popup takes the back key as its cancel";
    EXPECT_EQ(SlotOf(Dump(), "A1")["powerLevel"], 0) << "cancelling buys nothing";

    BuildFirstSlotByTaps();
    TapSlot("A1");
    ASSERT_EQ(Dump()["popup"], "upgrade");
    PressBack();
    EXPECT_EQ(Dump()["popup"], "none") << "the upgrade popup takes the back key as its cancel";
    EXPECT_EQ(SlotOf(Dump(), "A1")["powerLevel"], 1) << "cancelling upgrades nothing";

    // An hour away: the offline income popup has no other way out than collecting, so back collects.
    engine.clock().ShiftUtc(3600LL * 1000);
    engine.Frames(20, 0.05f);
    Json dump = Dump();
    ASSERT_EQ(dump["popup"], "offlineIncome");
    const float offered = dump["offlineIncome"].get<float>();
    const float before = dump["money"].get<float>();
    ASSERT_GT(offered, 0.0f);
    PressBack();
    dump = Dump();
    EXPECT_EQ(dump["popup"], "none");
    EXPECT_NEAR(dump["money"].get<float>() - before, offered, 0.05f * offered + 20.0f)
        << "the back key collects the offered income";
    EXPECT_FLOAT_EQ(dump["offlineIncome"].get<float>(), 0.0f);

    Game::Scenes::OpenPopup<Game::NewMilestonePopup>(Game::NewMilestonePopupSettings(350));
    engine.Frames(20, 0.05f);
    ASSERT_EQ(Dump()["popup"], "milestone");
    PressBack();
    EXPECT_EQ(Dump()["popup"], "none") << "the milestone popup takes the back key as its close";
}

TEST_F(BackKeyTest, EscapeWithoutAPopupChangesNothingAndTheCityStillTakesTaps) {
    const Json before = Dump();
    PressBack();
    const Json after = Dump();
    EXPECT_EQ(after["popup"], "none");
    EXPECT_EQ(after["slots"], before["slots"]);
    TapSlot("A1");
    EXPECT_EQ(Dump()["popup"], "create") << "the back key leaves nothing half-closed behind";
}

}  // namespace
