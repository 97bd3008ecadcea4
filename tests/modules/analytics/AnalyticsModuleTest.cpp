// The analytics module end to end against local stand-ins of the services: both gates, the
// persistent queue and its drain, sessions across pauses and restarts, trackers, revenue.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Preferences.h"
#include "modules/analytics/AnalyticsUserData.h"
#include "modules/analytics/IAmplitudeAdapter.h"
#include "modules/analytics/InstallParameters.h"
#include "tests/modules/analytics/AnalyticsTestSupport.h"

namespace {

using namespace analytics_testing;
using Brisk::Analytics::AnalyticsData;
using Brisk::Analytics::AnalyticsModule;
using Brisk::Analytics::ETrackingEndpoint;

class AnalyticsModuleTest : public AnalyticsTest {
protected:
    // Adjust on, with an attribution that never comes unless a test gives one.
    void WithAdjust(double maxWait) {
        settings["enableAdjustAndroid"] = true;
        settings["adjustAndroidAppToken"] = "ADJ-TOKEN-9";
        settings["adjustServerUrl"] = services.url();
        settings["maxWaitForInstallParameters"] = maxWait;
    }
    // Every event the services received, by name, as sent.
    std::vector<std::string> AmplitudeNames() const { return services.AmplitudeEventTypes(); }
    // Gives the first event of that name in the order received, so with two sessions it finds the
    // older one; tests that need the newest take AmplitudeEvents().back().
    Json AmplitudeEvent(const std::string& name) const {
        for (const Json& e : services.AmplitudeEvents())
            if (e.value("event_type", "") == name) return e;
        // A null Json means "not received yet", which the revenue test polls for. Looking up a key
        // in a const null value is undefined, so wait for the event before reading its fields.
        return {};
    }
    // Three places must be empty: the persistent queue and the outboxes of both services, since an
    // event that has left the queue may still be waiting in an outbox. Events held before the
    // session are not looked at, and the result is false while no module exists.
    bool AllDelivered() const {
        AnalyticsModule* module = AnalyticsModule::instance();
        return module && module->eventsToTrack().empty() &&
               module->outboxCount(ETrackingEndpoint::AMPLITUDE) == 0 &&
               module->outboxCount(ETrackingEndpoint::ADJUST) == 0;
    }
};

TEST_F(AnalyticsModuleTest, FirstLaunchWithAdjustOffSendsTheLaunchEventsAtOnceWithUserProperties) {
    // With Adjust off nothing has to be waited for, so the task is done when Initialize returns,
    // before any frame has run, and the launch events never enter the persistent queue.
    StartGame();
    engine::LogCapture log;
    engine::Task<void> initialized = Initialize();
    EXPECT_TRUE(initialized.isDone()) << "the disabled Adjust opens the install gate during initialisation";
    EXPECT_EQ(log.Count("Skipping Adjust Initialization"), 1);
    EXPECT_TRUE(Module().eventsToTrack().empty()) << "nothing queued for the gate";
    EXPECT_EQ(Recording().initialized, 1);
    // The assertion ends the test if the events don't arrive, so the lookups below never index a
    // null value.
    ASSERT_TRUE(RunUntil([&] { return AmplitudeNames().size() >= 2; }));

    EXPECT_EQ(AmplitudeNames(), (std::vector<std::string>{"LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED"}));
    const Json started = AmplitudeEvent("LAUNCH_SESSION_STARTED");
    EXPECT_EQ(started["event_properties"]["session_during_day"], 1);
    EXPECT_EQ(started["event_properties"]["extra"], "from tracker") << "trackers add parameters";
    const Json& user = started["user_properties"];
    // An event sent directly keeps its numbers as numbers. The same property is the text "1" once
    // the event has gone through the queue.
    EXPECT_EQ(user["session"], 1);
    EXPECT_EQ(user["days_after_install"], 0);
    EXPECT_EQ(user["active_days_after_install"], 0);
    EXPECT_EQ(user["cohort_day"], "2026-01-01");
    EXPECT_EQ(user["analytics_module_version"], "2.7.7");
    EXPECT_EQ(AmplitudeEvent("LAUNCH_FIRST_TIME")["event_properties"], (Json{{"extra", "from tracker"}}))
        << "an event without data reaches the service as a dictionary (holding only the trackers' extras)";
    // 1767225600 seconds are exactly 20454 days after the Unix epoch, which is midnight UTC on
    // 2026-01-01, the same day as cohort_day above.
    EXPECT_EQ(started["session_id"], 1767225600000) << "the session's start in milliseconds";
    EXPECT_EQ(Recording().before, (std::vector<std::string>{"LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED"}));
}

TEST_F(AnalyticsModuleTest, EventsBeforeTheSessionWaitInMemoryAndFollowTheNextEvent) {
    StartGame();
    // Holds initialisation at the advertising id until the test gives a result. The lambda
    // captures this local by reference, so it has to outlive the module's use of the source.
    engine::TaskCompletionSource<std::string> advertisingId;
    AnalyticsModule::SetAdvertisingIdSource([&] { return advertisingId.task(); });
    engine::Task<void> initialized = AnalyticsModule::Initialize();
    // Subscribed, but no session yet: held in memory, not in the persistent queue.
    Recording().TrackEvent("EARLY", nullptr, ETrackingEndpoint::AMPLITUDE);
    EXPECT_EQ(Module().heldBeforeSessionCount(ETrackingEndpoint::AMPLITUDE), 1u);
    EXPECT_TRUE(Module().eventsToTrack().empty());
    EXPECT_FALSE(AnalyticsModule::isInitialized());

    // The result runs the rest of the initialisation inside this call: the next line finds the
    // module initialised without a frame in between.
    advertisingId.SetResult(std::string("ad-id-1234"));
    ASSERT_TRUE(AnalyticsModule::isInitialized());
    EXPECT_EQ(Module().heldBeforeSessionCount(ETrackingEndpoint::AMPLITUDE), 0u);
    ASSERT_TRUE(RunUntil([&] { return AmplitudeNames().size() >= 3; }));
    // LAUNCH_FIRST_TIME is the first event to find an open session, so EARLY follows it and comes
    // before LAUNCH_SESSION_STARTED, although it was tracked before both.
    EXPECT_EQ(AmplitudeNames(),
              (std::vector<std::string>{"LAUNCH_FIRST_TIME", "EARLY", "LAUNCH_SESSION_STARTED"}))
        << "a held event goes out right after the event that found the session open";
    // The user properties of a held event are taken when it goes out: EARLY was tracked before the
    // id was known and still carries it.
    EXPECT_EQ(AmplitudeEvent("EARLY")["user_properties"]["idfa_gaid"], "ad-id-1234");
}

TEST_F(AnalyticsModuleTest, WithoutAttributionTheGateOpensAfterTheWholeSecondsOfTheTimeOut) {
    WithAdjust(2.5);
    StartGame();
    engine::Task<void> initialized = Initialize();
    // No frame has run since Initialize, so the wait is measured from its beginning.
    const double start = Engine().realtimeSinceStartup();
    EXPECT_FALSE(initialized.isDone());
    EXPECT_EQ(Module().eventsToTrack().count(), 2u) << "the launch events wait for the install parameters";
    for (int i = 0; i < 8; ++i)
        Recording().TrackEvent("QUEUED_" + std::to_string(i), nullptr, ETrackingEndpoint::AMPLITUDE);
    // Two launch events and eight more make ten, all behind the closed gate.
    EXPECT_EQ(Module().eventsToTrack().count(), 10u);

    ASSERT_TRUE(RunUntil([&] { return initialized.isDone(); }, 0.05f));
    const double waited = Engine().realtimeSinceStartup() - start;
    EXPECT_GE(waited, 2.0);
    // The window from 2.0 to 2.2 s tells a wait of 2 s from one of 2.5 s and leaves room for the
    // frame that notices the time-out.
    EXPECT_LT(waited, 2.2) << "2.5 s is truncated to 2 s";
    // A time-out opens the gate but doesn't count as an attribution; code that needs real install
    // parameters has to ask haveBeenReceived.
    EXPECT_FALSE(Module().installParameters()->haveBeenReceived());

    // One event a frame: the frame that opened the gate may have taken the first already.
    const size_t remaining = Module().eventsToTrack().count();
    // Ten queued, less the one that the opening frame may have sent, leaves at least nine.
    EXPECT_GE(remaining, 9u);
    size_t frames = 0;
    // The limit of 50 frames ends the loop if the queue stops draining. Equal counts of frames and
    // remaining events then show that exactly one event leaves per frame.
    while (!Module().eventsToTrack().empty() && frames < 50) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, remaining);
    // An empty queue means handed over, not received, so the arrivals are awaited separately.
    ASSERT_TRUE(RunUntil([&] { return AmplitudeNames().size() >= 10; }));
    EXPECT_EQ(AmplitudeNames().front(), "LAUNCH_FIRST_TIME");
    EXPECT_EQ(AmplitudeNames().back(), "QUEUED_7") << "the queue keeps the order of events";
}

TEST_F(AnalyticsModuleTest, AnEventBehindANonEmptyQueueWaitsEvenWithTheGateOpen) {
    WithAdjust(1);
    StartGame();
    engine::Task<void> initialized = Initialize();
    ASSERT_TRUE(RunUntil([&] { return initialized.isDone(); }, 0.05f));
    // At most one of the two launch events can have left in the frame that opened the gate, so at
    // least one is still ahead of LATE.
    ASSERT_FALSE(Module().eventsToTrack().empty()) << "the gate just opened; the launch events still wait";
    Recording().TrackEvent("LATE", nullptr, ETrackingEndpoint::AMPLITUDE);
    // LATE joins the end of the queue. Sent directly, it could overtake the launch events and
    // break their order.
    EXPECT_EQ(Module().eventsToTrack().data().back()->eventName, "LATE");
    ASSERT_TRUE(RunUntil([&] { return AllDelivered() && AmplitudeNames().size() >= 3; }));
    EXPECT_EQ(AmplitudeNames(),
              (std::vector<std::string>{"LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED", "LATE"}));
}

TEST_F(AnalyticsModuleTest,
       AQueuedEventGoesOutWithItsValuesAsTextAndTheInstallParametersOfTheMomentOfSending) {
    // With 30 s to wait, the attribution set below is what should open the gate; haveBeenReceived
    // then tells this apart from a time-out.
    WithAdjust(30);
    services.SetAttributionBody(
        R"({"adid":"adj-1","attribution":{"network":"Instagram Installs","campaign":"spring","adgroup":"g1"}})");
    StartGame();
    engine::Task<void> initialized = Initialize();
    ASSERT_TRUE(RunUntil([&] { return initialized.isDone(); }));
    EXPECT_TRUE(Module().installParameters()->haveBeenReceived());
    // The three events are the two launch events and INSTALL_PARAMETERS_RECEIVED, which the
    // attribution itself causes. Its place among them isn't checked, only that it arrived.
    ASSERT_TRUE(RunUntil([&] { return AllDelivered() && AmplitudeNames().size() >= 3; }));
    const std::vector<std::string> names = AmplitudeNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "INSTALL_PARAMETERS_RECEIVED"), names.end());
    const Json first = AmplitudeEvent("LAUNCH_FIRST_TIME");
    EXPECT_EQ(first["user_properties"]["adjust_network_init"], "Instagram Installs")
        << "queued before the attribution, sent with it";
    // Worked out from the network: "Instagram Installs" is simplified to "Facebook Ads", while
    // adjust_network_init keeps the name as Adjust gave it.
    EXPECT_EQ(first["user_properties"]["media_source"], "Facebook Ads");
    EXPECT_EQ(first["user_properties"]["session"], "1") << "a queued value reaches the service as text";
    // Adjust got its copy of the attribution event too.
    bool adjustGotIt = false;
    // The event name travels as the event_token parameter. The count check comes first because
    // at() throws on requests without that parameter.
    for (const Received& r : services.Requests("/event"))
        adjustGotIt |=
            r.params.count("event_token") && r.params.at("event_token") == "INSTALL_PARAMETERS_RECEIVED";
    EXPECT_TRUE(adjustGotIt);
    // Searches the saved text itself, so this also depends on the record being written without
    // spaces around the colon.
    EXPECT_NE(Engine()
                  .preferences()
                  .GetString("AnalyticsModule_User_Data")
                  .find("\"installParamChanged\":\"2026-01-01\""),
              std::string::npos);
}

TEST_F(AnalyticsModuleTest, QueuedEventsSurviveARestartAndAreSentThen) {
    WithAdjust(30);
    StartGame();
    Initialize();
    Recording().TrackEvent("BEFORE_CRASH", nullptr, ETrackingEndpoint::AMPLITUDE);
    EXPECT_EQ(Module().eventsToTrack().count(), 3u);
    // As neither pause nor quit is reported, the three events can only survive if the queue is
    // saved while events are being added.
    StopGame();  // killed: no pause, no quit

    settings["enableAdjustAndroid"] = false;  // the gate opens at once in the next run
    StartGame();
    engine::LogCapture log;
    Initialize();
    EXPECT_EQ(log.Count("Pending events? 3"), 1);
    ASSERT_TRUE(RunUntil([&] { return AllDelivered(); }));
    std::vector<std::string> names = AmplitudeNames();
    // One BEFORE_CRASH shows that the saved event was neither lost nor sent twice. One
    // LAUNCH_FIRST_TIME also shows that the second run doesn't take itself for a new install.
    EXPECT_EQ(std::count(names.begin(), names.end(), "BEFORE_CRASH"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "LAUNCH_FIRST_TIME"), 1)
        << "sent once, in the second run";
}

// One absence: its length, and whether a new session is expected on return.
struct PauseCase {
    double seconds;
    bool newSession;
};

TEST_F(AnalyticsModuleTest, APauseOfMoreThanFiveMinutesEndsTheSessionAtThePauseMoment) {
    // The limit is 300 seconds and belongs to the old session: 299 and 300 continue it, 301 ends
    // it.
    const PauseCase cases[] = {{299, false}, {300, false}, {301, true}};
    for (const PauseCase& c : cases) {
        StartGame();
        Initialize();
        Frames(100);  // ten seconds of play
        Engine().SetPaused(true);
        // Time passes without a frame being run, as for a game in the background.
        clock->Advance(c.seconds);
        Engine().SetPaused(false);
        ASSERT_TRUE(RunUntil([&] { return AllDelivered(); }));
        const std::vector<std::string> names = AmplitudeNames();
        const bool completed =
            std::find(names.begin(), names.end(), "LAUNCH_SESSION_COMPLETED") != names.end();
        EXPECT_EQ(completed, c.newSession) << c.seconds << " s away";
        EXPECT_EQ(std::count(names.begin(), names.end(), "LAUNCH_SESSION_STARTED"), c.newSession ? 2 : 1)
            << c.seconds << " s away";
        if (c.newSession) {
            // The 301 seconds away must not count: 100 frames of 0.1 s give about 10, where
            // measuring up to the return would give about 311.
            EXPECT_NEAR(
                AmplitudeEvent("LAUNCH_SESSION_COMPLETED")["event_properties"]["session_time"].get<double>(),
                10.0, 0.2)
                << "the session ends where the pause began";
            EXPECT_EQ(AmplitudeNames().back(), "LAUNCH_SESSION_STARTED");
        }
        // The next case starts from a new install.
        StopGame();
        // Rebuilds the fixture by hand, since gtest does so only between tests. The game has to be
        // stopped first, and the received events are cleared so that the next case counts only its
        // own. The last pass also leaves a fixture that is set up, ready for gtest's own TearDown.
        TearDown();
        SetUp();
        services.Clear();
    }
}

TEST_F(AnalyticsModuleTest, PauseReportsRepeatNothingAndAControlledInterruptionKeepsTheSession) {
    StartGame();
    Initialize();
    engine::LogCapture log;
    Engine().SetPaused(true);
    Engine().SetPaused(true);
    EXPECT_EQ(log.Count("OnApplicationPause(True)"), 1) << "a second pause changes nothing";
    // 400 seconds is above the limit of 300, so this return starts a second session.
    clock->Advance(400);
    Engine().SetPaused(false);
    Engine().SetPaused(false);
    EXPECT_EQ(log.Count("OnApplicationPause(False)"), 1);
    // The trackers hear one pause and one return, so the repeats are dropped before they reach
    // them.
    EXPECT_EQ(Recording().pauses, (std::vector<bool>{true, false}));

    // The token stays active through both the pause and the return, so another 400 seconds away
    // must not end the session.
    Recording().interruptionToken().isActive = true;  // an ad over the game
    Engine().SetPaused(true);
    clock->Advance(400);
    Engine().SetPaused(false);
    EXPECT_EQ(log.Count("isControlledInterruption = True"), 2);
    EXPECT_EQ(Recording().pauses, (std::vector<bool>{true, false, true, false})) << "trackers still hear it";
    ASSERT_TRUE(RunUntil([&] { return AllDelivered(); }));
    const std::vector<std::string> names = AmplitudeNames();
    // Two starts: the launch and the return from the first pause.
    EXPECT_EQ(std::count(names.begin(), names.end(), "LAUNCH_SESSION_STARTED"), 2)
        << "only the uncontrolled long pause started a session";
}

TEST_F(AnalyticsModuleTest, AKillWhilePausedEndsTheOldSessionAtItsPauseOnTheNextLaunch) {
    StartGame();
    Initialize();
    Frames(50);  // five seconds
    Engine().SetPaused(true);
    // The first run's events are delivered before the kill, so what arrives later was sent by the
    // second run.
    ASSERT_TRUE(RunUntil([&] { return AllDelivered(); }));
    StopGame();
    clock->ShiftUtc(3600 * 1000);  // an hour later, a new process

    StartGame();
    Initialize();
    ASSERT_TRUE(RunUntil([&] { return AllDelivered() && AmplitudeNames().size() >= 4; }));
    EXPECT_EQ(AmplitudeNames(),
              (std::vector<std::string>{"LAUNCH_FIRST_TIME", "LAUNCH_SESSION_STARTED",
                                        "LAUNCH_SESSION_COMPLETED", "LAUNCH_SESSION_STARTED"}));
    // Needs the pause moment to have been saved before the kill: 50 frames of 0.1 s give about 5
    // seconds, without the hour that passed until the next launch.
    EXPECT_NEAR(AmplitudeEvent("LAUNCH_SESSION_COMPLETED")["event_properties"]["session_time"].get<double>(),
                5.0, 0.2);
    // Both sessions sent a LAUNCH_SESSION_STARTED, so the newest event is taken and not the first
    // of that name.
    EXPECT_EQ(services.AmplitudeEvents().back()["user_properties"]["session"], 2);
}

TEST_F(AnalyticsModuleTest, TheNextCalendarDayCountsAnActiveDay) {
    StartGame();
    Initialize();
    Engine().SetPaused(true);
    // Quitting completes the session in this run, so the next launch has no old session to end.
    // Compare the test above, where the next launch must do it.
    Engine().Quit();
    ASSERT_TRUE(RunUntil([&] { return AllDelivered(); }));
    StopGame();
    // The test clock begins at midnight on 2026-01-01, so 26 hours later it is about 02:00 on
    // 2026-01-02, the next calendar day.
    clock->ShiftUtc(26 * 3600 * 1000LL);

    StartGame();
    Initialize();
    ASSERT_TRUE(RunUntil([&] { return AllDelivered() && AmplitudeNames().size() >= 4; }));
    const std::vector<std::string> names = AmplitudeNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "LAUNCH_SESSION_COMPLETED"), 1)
        << "only the clean quit's";
    const Json second = services.AmplitudeEvents().back();
    EXPECT_EQ(second["event_type"], "LAUNCH_SESSION_STARTED");
    // The count of sessions within a day starts again at 1 on the new day.
    EXPECT_EQ(second["event_properties"]["session_during_day"], 1);
    EXPECT_EQ(second["user_properties"]["active_days_after_install"], 1);
    EXPECT_EQ(second["user_properties"]["days_after_install"], 1);
}

TEST_F(AnalyticsModuleTest, RevenuePassesNoGateAndAdRevenueGoesToAdjustOnly) {
    WithAdjust(30);
    StartGame();
    Initialize();
    engine::LogCapture log;
    Recording().TrackRevenue("coins_pack", 2, 1.5f);
    // The two are the launch events behind the closed gate; the purchase added nothing to them.
    EXPECT_EQ(Module().eventsToTrack().count(), 2u) << "revenue is never queued";
    Recording().TrackAdRevenue(std::nullopt, "unity", "rewarded", "shop", ETrackingEndpoint::ADJUST);
    // Ad revenue for Amplitude or Firebase is refused with an error, so of the three calls only
    // the Adjust one makes a request.
    Recording().TrackAdRevenue(0.2, "unity", "rewarded", "shop", ETrackingEndpoint::AMPLITUDE);
    Recording().TrackAdRevenue(0.2, "unity", "rewarded", "shop", ETrackingEndpoint::FIREBASE);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Amplitude ad revenue tracking is not supported."), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Firebase ad revenue tracking is not supported."), 1);
    ASSERT_TRUE(RunUntil(
        [&] { return services.Count("/ad_revenue") == 1 && !AmplitudeEvent("revenue_amount").is_null(); }));
    const Json revenue = AmplitudeEvent("revenue_amount");
    // Revenue fields stand at the top level of the event and not under event_properties.
    EXPECT_EQ(revenue["productId"], "coins_pack");
    EXPECT_EQ(revenue["quantity"], 2);
    // 1.5 is exact as a float, so widening it to double changes nothing; a price such as 0.2 would
    // fail this comparison.
    EXPECT_DOUBLE_EQ(revenue["price"].get<double>(), 1.5);
    const Received adRevenue = services.Requests("/ad_revenue").front();
    EXPECT_EQ(adRevenue.params.at("source"), "ironsource_sdk");
    EXPECT_EQ(adRevenue.params.at("revenue"), "0") << "an absent revenue is sent as 0";
    EXPECT_EQ(adRevenue.params.at("currency"), "USD");
    EXPECT_EQ(adRevenue.params.at("ad_revenue_network"), "unity");
    EXPECT_EQ(adRevenue.params.at("ad_revenue_placement"), "shop");
}

// Each block is a run of its own with its own LogCapture, so messages of the first can't count in
// the second.
TEST_F(AnalyticsModuleTest, MisuseAndMissingPiecesAreLoggedAndNothingStarts) {
    {
        StartGame();
        engine::LogCapture log;
        // Before initialisation an event is dropped with an error that names the calling tracker,
        // to help find the caller.
        Recording().TrackEvent("TOO_EARLY", nullptr, ETrackingEndpoint::AMPLITUDE);
        EXPECT_EQ(
            log.Count(
                engine::LogLevel::Error,
                "Initialize the Analytics Module before tracking any event. Caused by: RecordingTracker"),
            1);
        EXPECT_TRUE(AnalyticsModule::GetAllUserData().empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Analytics Module needs to be initialized!"), 1);
        Initialize();
        AnalyticsModule::Initialize();
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Analytics Module was already initialized!"), 1);
        EXPECT_EQ(AnalyticsModule::GetUserData("session"), Brisk::Analytics::AnalyticsValue(1));
        // An unknown key is no error: the caller gets a none value and a plain log line.
        EXPECT_TRUE(AnalyticsModule::GetUserData("no_such_key").isNone());
        EXPECT_EQ(log.Count("Not found value for key: no_such_key"), 1);
        StopGame();
    }
    {
        // Leaves only the recording tracker in the list. The module can't start without its own
        // tracker and reports that as a logged exception.
        settings["trackers"] = {"Analytics/Trackers/Recording"};
        StartGame();
        engine::LogCapture log;
        engine::Task<void> task = AnalyticsModule::Initialize();
        Frames(3);
        // A game that awaits the task would hang if it stayed open, so a failure has to be read
        // from isInitialized, not from the task.
        EXPECT_TRUE(task.isDone()) << "the task completes even when initialisation failed";
        EXPECT_FALSE(AnalyticsModule::isInitialized());
        EXPECT_EQ(log.Count(engine::LogLevel::Exception, "no AnalyticsModuleTracker"), 1);
    }
}

TEST_F(AnalyticsModuleTest, ThePlayersSwitchKeepsEveryServiceOff) {
    WithAdjust(30);
    StartGame();
    // Set before Initialize, so no service is started at all, although Adjust is enabled in the
    // settings.
    AnalyticsModule::SetTurnedOffByPlayer(true);
    engine::LogCapture log;
    engine::Task<void> task = Initialize();
    EXPECT_TRUE(task.isDone());
    EXPECT_EQ(log.Count("Analytics are turned off on this device: nothing is sent"), 1);
    EXPECT_FALSE(AnalyticsModule::IsEnabled(ETrackingEndpoint::AMPLITUDE));
    EXPECT_FALSE(AnalyticsModule::IsEnabled(ETrackingEndpoint::ADJUST));
    // Nothing is expected to arrive, so there is no condition to wait for; the test runs a fixed
    // number of frames and then counts the requests.
    Frames(30);
    EXPECT_EQ(services.Count("/2/httpapi") + services.Count("/attribution") + services.Count("/event"), 0u);
    StopGame();
    StartGame();
    // Read without initialising the module, so the choice is already known when a new run begins.
    EXPECT_TRUE(AnalyticsModule::turnedOffByPlayer()) << "kept for later runs";
}

}  // namespace
