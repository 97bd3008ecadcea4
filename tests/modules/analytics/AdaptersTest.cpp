// Each service's client against a local stand-in: the requests it sends (path, headers, body),
// retries on 5xx and time-outs, a refusal dropped with a log line, answers that are not what the
// service sends, no duplicate across a restart, and no key or token in any log line.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "modules/analytics/AdjustAdapterEnabled.h"
#include "modules/analytics/AmplitudeAdapterEnabled.h"
#include "modules/analytics/AnalyticsDelivery.h"
#include "modules/analytics/AnalyticsModuleSettings.h"
#include "modules/analytics/FirebaseAdapterEnabled.h"
#include "modules/analytics/IAdjustAdapter.h"
#include "modules/analytics/IAmplitudeAdapter.h"
#include "modules/analytics/InstallParameters.h"
#include "tests/modules/analytics/AnalyticsTestSupport.h"

namespace {

using namespace analytics_testing;
using Brisk::Analytics::AmplitudeAdapterEnabled;
using Brisk::Analytics::AnalyticsData;
using Brisk::Analytics::AnalyticsDelivery;
using Brisk::Analytics::AnalyticsModule;
using Brisk::Analytics::AnalyticsValue;
using Brisk::Analytics::ETrackingEndpoint;
using Brisk::Analytics::FirebaseAdapterEnabled;

// Runs the analytics module against scripted HTTP answers and checks the requests received, the
// events left in the outbox and the log lines. A typical test fills in settings, starts and
// initializes a game, tracks an event, then runs frames until a condition on requests or outbox
// holds. Settings go in before the game starts, and a scripted answer before the request it is
// meant for. Stopping and starting the game within one test plays a restart, with the outbox
// carried over. The credentials are distinctive strings, so they can be searched for in requests
// and logs.
constexpr const char* kAmplitudeKey = "AMP-KEY-123";
constexpr const char* kAdjustToken = "ADJ-TOKEN-9";
constexpr const char* kAdjustS2s = "S2S-SECRET-7";
constexpr const char* kFirebaseSecret = "FB-SECRET-5";

class AdaptersTest : public AnalyticsTest {
protected:
    void AllServices() {
        settings["enableAdjustAndroid"] = true;
        settings["adjustAndroidAppToken"] = kAdjustToken;
        settings["adjustApiToken"] = kAdjustS2s;
        settings["adjustServerUrl"] = services.url();
        settings["maxWaitForInstallParameters"] = 1;
        settings["enableFirebaseAndroid"] = true;
        settings["firebaseAppId"] = "1:123:android:abc";
        settings["firebaseApiSecret"] = kFirebaseSecret;
        settings["firebaseServerUrl"] = services.url();
    }
    // Zero means settled, not necessarily delivered: a refused event leaves the outbox too.
    size_t Waiting(ETrackingEndpoint endPoint) const { return Module().outboxCount(endPoint); }
    // A set folds repeated sends of one event together, so comparing its size with the number of
    // events received shows whether an id was used twice. Events without an id would share one
    // empty entry.
    std::set<std::string> InsertIds() const {
        std::set<std::string> ids;
        for (const Json& e : services.AmplitudeEvents()) ids.insert(e.value("insert_id", ""));
        return ids;
    }
    // Starts with the launch events sent and acknowledged, and the received requests forgotten.
    void StartedAndQuiet() {
        StartGame();
        Initialize();
        ASSERT_TRUE(RunUntil([&] { return Waiting(ETrackingEndpoint::AMPLITUDE) == 0; }));
        // Request counts start again from 0 here, so a caller that waits for a count of 1 sees its
        // own event's request and not a launch event's.
        services.Clear();
    }
    static int Countof(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }
};

TEST_F(AdaptersTest, AmplitudeGetsBatchesOfEventsWithKeyInsertIdAndUserProperties) {
    StartGame();
    Initialize();
    // The first run of a fresh installation sends two launch events, so no event has to be tracked
    // here.
    ASSERT_TRUE(RunUntil([&] { return services.AmplitudeEvents().size() >= 2; }));
    const Received request = services.Requests("/2/httpapi").front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.find("Content-Type")->second, "application/json");
    const Json body = Json::parse(request.body);
    EXPECT_EQ(body["api_key"], kAmplitudeKey);
    const Json& event = body["events"][0];
    // Only the presence of these fields is checked, since several of their values differ from run
    // to run.
    for (const char* field : {"event_type", "insert_id", "device_id", "time", "session_id",
                              "event_properties", "user_properties", "app_version", "platform"})
        EXPECT_TRUE(event.contains(field)) << field;
    EXPECT_EQ(event["device_id"].get<std::string>().size(), 36u) << "the installation's id";
    EXPECT_FALSE(event.contains("user_id")) << "no custom user id was given";
    EXPECT_EQ(event["ip"], "$remote") << "location from the request's address, as the switches allow";
    EXPECT_EQ(InsertIds().size(), services.AmplitudeEvents().size()) << "every event has its own id";

    // The tracking options are read through the concrete adapter; the cast gives null if the
    // module holds another implementation.
    auto* amplitude = dynamic_cast<AmplitudeAdapterEnabled*>(Module().amplitude());
    ASSERT_NE(amplitude, nullptr);
    // The whole map is compared, so a switch that is missing or added fails the test as well as
    // one with the wrong value.
    const std::map<std::string, bool> expected = {{"disableADID", false},     {"disableCarrier", true},
                                                  {"disableCity", false},     {"disableCountry", false},
                                                  {"disableIDFA", false},     {"disableIDFV", false},
                                                  {"disableIPAddress", false}};
    EXPECT_EQ(amplitude->trackingOptions(), expected) << "the defaults track everything but the carrier";
}

TEST_F(AdaptersTest, AmplitudeUserIdIsSetOnlyForANonEmptyCustomId) {
    // Each pair holds the id passed in and the user id expected; an empty string has to act like
    // no id at all.
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {std::nullopt, std::nullopt},
        {std::string(), std::nullopt},
        {std::string("player-7"), std::string("player-7")}};
    for (const auto& [custom, expected] : cases) {
        StartGame();
        // Calls the module directly instead of the fixture's Initialize, because the custom id has
        // to be passed in.
        AnalyticsModule::Initialize(custom);
        auto* amplitude = dynamic_cast<AmplitudeAdapterEnabled*>(Module().amplitude());
        ASSERT_NE(amplitude, nullptr);
        EXPECT_EQ(amplitude->userId(), expected) << custom.value_or("(none)");
        StopGame();
    }
}

TEST_F(AdaptersTest, AFailedDeliveryIsRetriedAfterGrowingPausesWithTheSameInsertIds) {
    StartGame();
    // Each request uses up one answer in order: two failures, then the acceptance that ends the
    // retries.
    services.Script("/2/httpapi", {{503}, {502}, {200}});
    engine::LogCapture log;
    Initialize();
    ASSERT_TRUE(RunUntil([&] { return services.Count("/2/httpapi") == 1; }));
    // The time is taken when the request arrives, before its failure has been handled, so the
    // measured gap covers the answer's handling as well as the pause. That is why the checks below
    // are lower bounds.
    const double firstFailure = Engine().realtimeSinceStartup();
    ASSERT_TRUE(RunUntil([&] { return services.Count("/2/httpapi") == 2; }, 0.05f));
    const double secondTry = Engine().realtimeSinceStartup();
    ASSERT_TRUE(RunUntil([&] { return services.Count("/2/httpapi") == 3; }, 0.05f));
    const double thirdTry = Engine().realtimeSinceStartup();
    ASSERT_TRUE(RunUntil([&] { return Waiting(ETrackingEndpoint::AMPLITUDE) == 0; }));

    EXPECT_GE(secondTry - firstFailure, 2.0) << "the first pause";
    EXPECT_GE(thirdTry - secondTry, 4.0) << "then twice as long";
    const std::vector<Received> tries = services.Requests("/2/httpapi");
    ASSERT_EQ(tries.size(), 3u);
    // The first and last bodies must carry equal events, ids included; a batch rebuilt with new
    // ids would be counted twice by the service.
    EXPECT_EQ(Json::parse(tries[0].body)["events"], Json::parse(tries[2].body)["events"])
        << "the same batch again";
    EXPECT_EQ(InsertIds().size(), 2u) << "two events, however often sent";
    EXPECT_EQ(
        log.Count(engine::LogLevel::Warning, "Amplitude: 2 events not delivered (HTTP 503); next try in 2 s"),
        1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "(HTTP 502); next try in 4 s"), 1);
    // Gives an unwanted fourth request time to appear before the count is checked.
    Frames(50);
    EXPECT_EQ(services.Count("/2/httpapi"), 3u) << "nothing more once acknowledged";
}

TEST_F(AdaptersTest, AnswersThatSettleOrNotAsTheirStatusSays) {
    // One scripted answer with its expected effect: whether the event stays in the outbox, and a
    // fragment of the log line that reports it.
    struct Case {
        const char* name;
        Answer answer;
        bool kept;  // the batch waits to be sent again
        const char* line;
    };
    // At 100 KiB the body is more than the client will read, yet the 200 status alone settles the
    // event.
    const std::string huge(100 * 1024, 'x');
    // A 200 settles the event whatever its body, 400 and 401 drop it, and 302, 408, 429 and 500
    // keep it. For 429 the Retry-After of 30 s takes the place of the 2 s pause that a first
    // failure otherwise gets.
    const Case cases[] = {
        {"not json",
         {200, "<html>not json</html>"},
         false,
         "Amplitude: the answer was not JSON; accepted by its status"},
        {"huge", {200, huge}, false, "accepted 1 event with an answer too large to read"},
        {"bad request",
         {400, R"({"error":"Invalid field","echo":"AMP-KEY-123"})"},
         false,
         "Amplitude: refused 1 event (HTTP 400); they are dropped"},
        {"unauthorised", {401}, false, "refused 1 event (HTTP 401)"},
        {"request timeout", {408}, true, "not delivered (HTTP 408)"},
        {"too many",
         {429, "", {}, {{"Retry-After", "30"}}},
         true,
         "not delivered (HTTP 429); next try in 30 s"},
        {"server error", {500}, true, "not delivered (HTTP 500)"},
        {"redirect", {302}, true, "not delivered (HTTP 302)"},
    };
    for (const Case& c : cases) {
        // An event kept by the previous case is drained here before the counts are cleared, so the
        // cases do not affect one another.
        StartedAndQuiet();
        // Scripted only after the quiet start; otherwise the launch events would use up the
        // answer.
        services.Script("/2/httpapi", {c.answer});
        engine::LogCapture log;
        Recording().TrackEvent("PROBE", nullptr, ETrackingEndpoint::AMPLITUDE);
        // The log line is part of the condition because a request is counted before its answer is
        // handled. For a kept event the outbox already holds 1 by then, so the count alone would
        // prove nothing.
        ASSERT_TRUE(RunUntil([&] {
            return services.Count("/2/httpapi") == 1 &&
                   Waiting(ETrackingEndpoint::AMPLITUDE) == (c.kept ? 1u : 0u) && log.Contains(c.line);
        })) << c.name;
        EXPECT_EQ(Waiting(ETrackingEndpoint::AMPLITUDE), c.kept ? 1u : 0u) << c.name;
        EXPECT_EQ(log.Count(kAmplitudeKey), 0) << c.name << ": an echoed key is not logged";
        StopGame();
    }
}

TEST_F(AdaptersTest, ATimeOutIsRetriedWithTheSameId) {
    settings["requestTimeoutSeconds"] = 0.3;
    StartedAndQuiet();
    engine::LogCapture log;
    services.Script("/2/httpapi", {{200, "", 1500ms}});
    Recording().TrackEvent("SLOW", nullptr, ETrackingEndpoint::AMPLITUDE);
    ASSERT_TRUE(RunUntil([&] { return log.Contains("not delivered (Timeout"); }));
    EXPECT_EQ(Waiting(ETrackingEndpoint::AMPLITUDE), 1u) << "no answer in time: kept";
    ASSERT_TRUE(RunUntil([&] { return Waiting(ETrackingEndpoint::AMPLITUDE) == 0; }));
    EXPECT_EQ(services.Count("/2/httpapi"), 2u);
    EXPECT_EQ(InsertIds().size(), 1u) << "sent twice, one id: the service counts it once";
}

TEST_F(AdaptersTest, ABatchTooLargeForTheServiceIsSplit) {
    StartedAndQuiet();
    services.Script("/2/httpapi", {{413}});
    // No frame runs between these calls, so the four events wait together and go out as one batch.
    for (int i = 0; i < 4; ++i) Recording().TrackEvent("MORE", nullptr, ETrackingEndpoint::AMPLITUDE);
    ASSERT_TRUE(RunUntil([&] { return Waiting(ETrackingEndpoint::AMPLITUDE) == 0; }));
    auto* amplitude = dynamic_cast<AmplitudeAdapterEnabled*>(Module().amplitude());
    EXPECT_EQ(amplitude->delivery().batchLimit(), 2u) << "four that were too large go two at a time";
    // One refused request with four events, then two requests with two events each.
    EXPECT_EQ(services.Count("/2/httpapi"), 3u);
    EXPECT_EQ(InsertIds().size(), 4u) << "none lost, none twice";
}

// Plays a run that ends while its request is unanswered. The events must survive in the outbox and
// go out again unchanged, so that the service can recognise the repeats.
TEST_F(AdaptersTest, ARestartBetweenSendingAndTheAnswerSendsTheSameEventsAgainWithTheirIds) {
    StartGame();
    // The request is received and recorded but its answer is held back, which keeps the events
    // unacknowledged.
    services.Hold("/2/httpapi");
    Initialize();
    ASSERT_TRUE(RunUntil([&] { return services.Count("/2/httpapi") == 1; }));
    const std::set<std::string> firstIds = InsertIds();
    ASSERT_EQ(firstIds.size(), 2u);
    StopGame();  // gone before the answer
    // Released only after the stop; an earlier answer could settle the events in the first run and
    // leave nothing to resend.
    services.Release("/2/httpapi");

    StartGame();
    Initialize();
    ASSERT_TRUE(RunUntil([&] { return Waiting(ETrackingEndpoint::AMPLITUDE) == 0; }));
    const std::vector<Received> requests = services.Requests("/2/httpapi");
    ASSERT_GE(requests.size(), 2u);
    std::set<std::string> resent;
    const Json second = Json::parse(requests[1].body);
    for (const Json& e : second["events"]) resent.insert(e["insert_id"]);
    // Checks for a subset, not equality, because the second run may add its own launch events to
    // the batch. std::includes needs sorted ranges, which the sets provide.
    EXPECT_TRUE(std::includes(resent.begin(), resent.end(), firstIds.begin(), firstIds.end()))
        << "the unacknowledged events go again under their ids";
    std::map<std::string, int> byName;
    std::set<std::string> counted;
    // An event counts by name only when its id is new. The first-launch event arrives in both runs
    // under one id, so the second insert fails and its count stays at 1.
    for (const Json& e : services.AmplitudeEvents())
        if (counted.insert(e["insert_id"]).second) ++byName[e["event_type"]];
    EXPECT_EQ(byName["LAUNCH_FIRST_TIME"], 1) << "counted once, as the service counts by insert_id";
    EXPECT_EQ(byName["LAUNCH_SESSION_STARTED"], 2) << "one per run";
    EXPECT_EQ(byName["LAUNCH_SESSION_COMPLETED"], 1) << "the killed run's session ends at the next start";
}

TEST_F(AdaptersTest, AdjustGetsFormFieldsWithTokensAndTextValues) {
    AllServices();
    StartGame();
    Initialize();
    ASSERT_TRUE(RunUntil([&] { return Module().installGateOpen(); }));
    // A number, a none value and a text with a space; the space has to survive form encoding and
    // decoding.
    const AnalyticsData data{{"count", 5}, {"nothing", AnalyticsValue()}, {"name", "x y"}};
    Recording().TrackEvent("CUSTOM", &data, ETrackingEndpoint::ADJUST);
    ASSERT_TRUE(RunUntil([&] { return services.Count("/event") >= 1; }));
    const Received request = services.Requests("/event").back();
    EXPECT_EQ(request.headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.headers.find("Authorization")->second, std::string("Bearer ") + kAdjustS2s);
    EXPECT_EQ(request.params.at("app_token"), kAdjustToken);
    EXPECT_EQ(request.params.at("event_token"), "CUSTOM");
    EXPECT_EQ(request.params.at("s2s"), "1");
    EXPECT_EQ(request.params.at("environment"), "sandbox");
    EXPECT_EQ(request.params.at("web_uuid").size(), 36u) << "the desktop has no advertising id";
    const long long createdAt = std::stoll(request.params.at("created_at_unix"));
    // The one-minute window also fixes the unit: a time in milliseconds would be a thousand times
    // larger and miss the upper bound.
    EXPECT_GE(createdAt, 1767225600) << "seconds of the test clock";
    EXPECT_LT(createdAt, 1767225600 + 60);
    // The event's data travels as JSON text inside one form field, so it is parsed separately, and
    // its numbers arrive as strings.
    const Json callback = Json::parse(request.params.at("callback_params"));
    EXPECT_EQ(callback["count"], "5");
    EXPECT_EQ(callback["nothing"], "null") << "a none value is the text null";
    EXPECT_EQ(callback["name"], "x y");
    const Received attribution = services.Requests("/attribution").front();
    EXPECT_EQ(attribution.params.at("app_token"), kAdjustToken);
    EXPECT_EQ(attribution.headers.find("Authorization")->second, std::string("Bearer ") + kAdjustS2s);
}

TEST_F(AdaptersTest, AProgressionEventReachesAdjustOnceAndOnlyInTheFirstDays) {
    AllServices();
    // Counts over all runs so far, since the received requests are not cleared between them; an
    // unchanged total means the latest run sent nothing.
    auto progressionRequests = [&] {
        int count = 0;
        for (const Received& r : services.Requests("/event"))
            count += r.params.at("event_token").starts_with("D3PROGRESSION") ? 1 : 0;
        return count;
    };
    auto run = [&](int64_t daysLater, Brisk::Analytics::EProgressionEvent event, int times) {
        // Shifts add up: the four runs below pass 0, 2, 0 and 2, and so take place on days 0, 2, 2
        // and 4. The shift comes before StartGame so that the whole run sees the new day.
        clock->ShiftUtc(daysLater * 24 * 3600 * 1000);
        StartGame();
        Initialize();
        for (int i = 0; i < times; ++i) Recording().TrackProgressionEvent(event, nullptr);
        // Waits until the gate is open, no event is held back and the Adjust outbox is empty.
        // Without this, a missing request could merely be one not sent yet.
        ASSERT_TRUE(RunUntil([&] {
            return Module().installGateOpen() && Module().eventsToTrack().empty() &&
                   Waiting(ETrackingEndpoint::ADJUST) == 0;
        }));
        StopGame();
    };
    using Brisk::Analytics::EProgressionEvent;
    // Tracks nothing; this run only sets the installation day from which the later days are
    // counted.
    run(0, EProgressionEvent::D3PROGRESSION_TOP_5, 0);
    run(2, EProgressionEvent::D3PROGRESSION_TOP_5, 2);
    EXPECT_EQ(progressionRequests(), 1) << "on day 2, once however often tracked";
    run(0, EProgressionEvent::D3PROGRESSION_TOP_5, 1);
    EXPECT_EQ(progressionRequests(), 1) << "and not again in a later run";
    // Uses an event not tracked before, so its absence is due to the day and not to the once-only
    // rule.
    run(2, EProgressionEvent::D3PROGRESSION_TOP_20, 1);
    EXPECT_EQ(progressionRequests(), 1) << "on day 4 not at all";
}

TEST_F(AdaptersTest, AnAttributionAnswerThatDoesNotReadIsAskedAgainAndTheTimeOutStillOpensTheGate) {
    AllServices();
    settings["maxWaitForInstallParameters"] = 30;
    // Three unusable answers in a row: valid JSON of the wrong shape, a server error, and a body
    // of 80 KiB that is over the size limit. The fourth request then gets the body set below.
    services.Script("/attribution", {{200, "[1,2,3]"}, {500}, {200, std::string(80 * 1024, '{')}});
    services.SetAttributionBody(
        R"({"adid":"a1","attribution":{"network":"Snapchat Installs","cost_amount":"x"}})");
    StartGame();
    engine::LogCapture log;
    // The task is kept so the test can wait for initialization itself to finish, by which time the
    // parameters must have arrived.
    engine::Task<void> initialized = Initialize();
    ASSERT_TRUE(RunUntil([&] { return initialized.isDone(); }, 0.25f));
    EXPECT_EQ(log.Count("Adjust: the attribution answer did not read"), 1);
    EXPECT_EQ(log.Count("Adjust: no attribution (HTTP 500)"), 1);
    EXPECT_EQ(log.Count("Adjust: no attribution (BodyTooLarge)"), 1);
    // Three scripted failures and the one answer that reads.
    EXPECT_EQ(services.Count("/attribution"), 4u);
    ASSERT_TRUE(Module().installParameters()->haveBeenReceived());
    EXPECT_EQ(Module().installParameters()->adjustInit().network, "Snapchat Installs");
    // The unusable cost does not spoil the rest of the answer: the network is still taken from it.
    EXPECT_FALSE(Module().installParameters()->adjustInit().haveCost())
        << "a cost that is not a number is none";
}

TEST_F(AdaptersTest, FirebaseGetsTheMeasurementProtocolWithTheSecretInTheQueryOnly) {
    AllServices();
    StartGame();
    Initialize();
    ASSERT_TRUE(RunUntil([&] { return Module().installGateOpen() && Module().eventsToTrack().empty(); }));
    // Each entry tries one conversion: a number stays a number, a bool becomes text, a name
    // starting with a digit and a none value are left out, and 150 characters are cut to 100.
    const AnalyticsData data{{"level", 3},
                             {"flag", true},
                             {"9bad", 1},
                             {"nothing", AnalyticsValue()},
                             {"long", std::string(150, 'a')}};
    engine::LogCapture log;
    Recording().TrackEvent("LEVEL_UP", &data, ETrackingEndpoint::FIREBASE);
    ASSERT_TRUE(RunUntil([&] { return services.Count("/mp/collect") >= 1; }));
    const Received request = services.Requests("/mp/collect").back();
    EXPECT_EQ(request.params.at("api_secret"), kFirebaseSecret);
    EXPECT_EQ(request.params.at("firebase_app_id"), "1:123:android:abc");
    const Json body = Json::parse(request.body);
    EXPECT_EQ(body["app_instance_id"].get<std::string>().size(), 32u);
    // The newest event is last; events tracked earlier may share the batch.
    const Json& event = body["events"].back();
    EXPECT_EQ(event["name"], "LEVEL_UP");
    EXPECT_EQ(event["params"]["level"], 3);
    EXPECT_EQ(event["params"]["flag"], "true");
    EXPECT_EQ(event["params"]["long"].get<std::string>().size(), 100u);
    EXPECT_FALSE(event["params"].contains("9bad"));
    EXPECT_FALSE(event["params"].contains("nothing"));
    EXPECT_EQ(event["params"]["event_id"].get<std::string>().size(), 36u);
    // A dropped name is reported as an error, so the loss of a parameter shows in the log.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "9bad doesn't match Firebase Parameters rule!"), 1);
    EXPECT_EQ(log.Count(kFirebaseSecret), 0);
}

TEST(FirebaseParamNames, OneToFortyCharactersStartingWithALetter) {
    engine::LogCapture log;
    // The second value is the expected fragment of the error, or null when the name is accepted.
    // Lengths 40 and 41 sit on either side of the limit, and an empty name is reported for its
    // length, not its first character.
    const std::pair<std::string, const char*> cases[] = {
        {std::string(40, 'a'), nullptr},
        {"Level_2", nullptr},
        {std::string(41, 'a'), "Length has to be between 1 and 40"},
        {"", "Length has to be between 1 and 40"},
        {"2level", "First character (2) must match [a-zA-Z] rule"},
        {"_level", "First character (_) must match [a-zA-Z] rule"},
    };
    for (const auto& [name, reason] : cases) {
        // Clearing first makes the count below cover this name's message alone.
        log.Clear();
        EXPECT_EQ(FirebaseAdapterEnabled::ValidateFirebaseParamName(name), reason == nullptr) << name;
        if (reason) {
            EXPECT_EQ(log.Count(engine::LogLevel::Error, reason), 1) << name;
        }
    }
}

// The pause is 2 to the power of the failures, so 3 give 8 s and 8 give 256 s. Nine would give 512
// s and are held at 300; the case of 40 checks that the cap still holds for a very large power.
TEST(AnalyticsDeliveryTest, RetryPausesGrowFromTwoSecondsToFiveMinutes) {
    const std::pair<int, double> cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 8}, {8, 256}, {9, 300}, {40, 300}};
    for (const auto& [failures, seconds] : cases)
        EXPECT_DOUBLE_EQ(AnalyticsDelivery::RetryDelaySeconds(failures), seconds) << failures;
}

TEST_F(AdaptersTest, NoKeyOrTokenReachesAnyLogLine) {
    AllServices();
    settings["enableAmplitudeLogs"] = true;
    // The scripted answers repeat the credentials back, so a client that logs a response body as
    // received would fail this test.
    services.Script("/2/httpapi", {{500, R"({"error":"bad key AMP-KEY-123"})"}, {400, "AMP-KEY-123"}});
    services.Script("/event", {{401, "ADJ-TOKEN-9 S2S-SECRET-7"}});
    services.Script("/mp/collect", {{503, "FB-SECRET-5"}});
    // Capturing begins before the game starts, so startup lines are searched as well.
    engine::LogCapture log;
    StartGame();
    Initialize();
    const AnalyticsData data{{"echo", kAmplitudeKey}};
    Recording().TrackEvent("WITH_A_KEY_IN_ITS_DATA", &data, ETrackingEndpoint::FIREBASE);
    Recording().TrackEvent("TO_ADJUST", nullptr, ETrackingEndpoint::ADJUST);
    // Both scripted Amplitude answers and at least one request to each of the other services are
    // needed before the log is worth searching.
    ASSERT_TRUE(RunUntil([&] {
        return Module().eventsToTrack().empty() && services.Count("/2/httpapi") >= 2 &&
               services.Count("/event") >= 1 && services.Count("/mp/collect") >= 1;
    }));
    // Pausing and quitting bring the lines written on the way out into the captured log.
    Engine().SetPaused(true);
    Engine().Quit();
    Frames(3);
    // Keeps the test from passing merely because little or nothing was logged.
    ASSERT_GT(log.Lines().size(), 20u);
    for (const char* secret : {kAmplitudeKey, kAdjustToken, kAdjustS2s, kFirebaseSecret})
        EXPECT_EQ(log.Count(secret), 0) << secret;
    EXPECT_GE(log.Count("***"), 1) << "the key in the event's own data is masked, not dropped";
}

}  // namespace
