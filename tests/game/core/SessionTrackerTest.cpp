// Sessions start at creation and after pauses longer than 300 seconds of real time.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/Services.h"
#include "game/core/SessionTracker.h"
#include "game/core/SessionTrackerHelper.h"
#include "tests/support/TestEngine.h"

namespace {

// Counts session and pause events on a bus registered as the IEventBus service. Trackers are
// created in the test bodies, after SetUp, because creating one already publishes an event that
// must find the bus and its subscriber.
class SessionTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Game::Services::Set<Game::IEventBus>(&bus);
        sessions =
            bus.Subscribe<Game::OnNewSessionStarted>([this](const Game::OnNewSessionStarted&) { ++started; });
        pauses =
            bus.Subscribe<Game::OnApplicationPaused>([this](const Game::OnApplicationPaused&) { ++paused; });
    }
    void TearDown() override { Game::Services::Set<Game::IEventBus>(nullptr); }

    // Members are destroyed in reverse order: the subscriptions first, then the bus, and the
    // engine last.
    testing_support::TestEngine engine;
    Game::DefaultEventBus bus{false};
    std::shared_ptr<Game::ISubscription> sessions, pauses;
    int started = 0, paused = 0;
};

TEST_F(SessionTrackerTest, CreationStartsOneSessionAndASecondTrackerReusesTheHelper) {
    Game::SessionTracker first;
    EXPECT_EQ(started, 1);
    Game::SessionTracker second;
    EXPECT_EQ(started, 1);
    EXPECT_EQ(first.helper(), second.helper());
    ASSERT_NE(first.helper(), nullptr);
    EXPECT_TRUE(first.helper()->gameObject().isPersistent());
    EXPECT_EQ(first.helper()->gameObject().name(), "SessionTracker");
}

struct PauseCase {
    double awaySeconds;
    // Includes the session started at creation, so 1 means that resuming started none.
    int expectedSessions;
};

class SessionPauseRule : public SessionTrackerTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(SessionPauseRule, ResumingStartsASessionOnlyAfterMoreThan300Seconds) {
    Game::SessionTracker tracker;
    engine.Frames(1);
    engine->SetPaused(true);
    EXPECT_EQ(paused, 1);
    // Time passes with no frame run, as it does for an application in the background.
    engine.clock().Advance(GetParam().awaySeconds);
    engine->SetPaused(false);
    EXPECT_EQ(started, GetParam().expectedSessions) << "away " << GetParam().awaySeconds << " s";
}

INSTANTIATE_TEST_SUITE_P(Edges, SessionPauseRule,
                         ::testing::Values(PauseCase{10.0, 1}, PauseCase{300.0, 1}, PauseCase{300.1, 2},
                                           PauseCase{3600.0, 2}),
                         [](const auto& info) {
                             // Tenths keep the names unique: 300.0 gives away_3000_tenths and
                             // 300.1 gives away_3001_tenths, while whole seconds would name both
                             // 300.
                             std::string name =
                                 "away_" + std::to_string(static_cast<int>(info.param.awaySeconds * 10));
                             return name + "_tenths";
                         });

TEST_F(SessionTrackerTest, RepeatedReportsOfTheSameStateChangeNothing) {
    Game::SessionTracker tracker;
    Game::SessionTrackerHelper* helper = tracker.helper();
    helper->HandlePause(false);
    EXPECT_EQ(paused, 0);
    helper->HandlePause(true);
    engine.clock().Advance(400);
    // The away time must still count from the first report. If this repeat restarted it, the
    // resume below would see 0 seconds instead of 400 and started would stay at 1.
    helper->HandlePause(true);
    EXPECT_EQ(paused, 1);
    helper->HandlePause(false);
    helper->HandlePause(false);
    EXPECT_EQ(started, 2);
}

}  // namespace
