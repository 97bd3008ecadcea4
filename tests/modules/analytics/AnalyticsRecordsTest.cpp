// The analytics module's saved forms: the persistent queue (as written, and as earlier versions
// wrote it), values as text, time stamps and calendar facts, and the user-data records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "modules/analytics/AnalyticsUserData.h"
#include "modules/analytics/InstallParameters.h"
#include "modules/analytics/TrackEventCacheData.h"
#include "modules/analytics/TrackEventCacheDataQueue.h"
#include "modules/analytics/UserDataLoader.h"
#include "modules/analytics/UtcTicks.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Brisk::Analytics;
using Json = nlohmann::json;

// Stands for a none value in the saved text lists. A real text equal to it can't be told apart
// from none when read back.
constexpr const char* kNull = TrackEventCacheData::STRING_NULL_VALUE;

// Needs a live engine, so use it only in tests built on AnalyticsRecordsTest.
engine::Preferences& Prefs() {
    return engine::Engine::Get().preferences();
}

// For tests that go through the preferences: they write a record or place its text under a key,
// load it again and compare the fields and the log. gtest makes a new object for each test, so
// every test has its own engine. The engine is declared before the log so that it exists first and
// is destroyed last. Pure conversions use plain TEST and need no engine.
class AnalyticsRecordsTest : public ::testing::Test {
protected:
    testing_support::TestEngine engine;
    engine::LogCapture log;
};

TEST(AnalyticsValueText, QueuedValuesKeepTheirTextForm) {
    struct Case {
        AnalyticsValue value;
        const char* text;
    };
    // These texts are a saved format: booleans are capitalised, 0.1 stays short, and a large
    // number takes an exponent with its sign. An empty text stays empty and doesn't become none.
    const Case cases[] = {
        {AnalyticsValue(5), "5"},         {AnalyticsValue(-17), "-17"},
        {AnalyticsValue(0.1), "0.1"},     {AnalyticsValue(2.5e20), "2.5e+20"},
        {AnalyticsValue(true), "True"},   {AnalyticsValue(false), "False"},
        {AnalyticsValue("text"), "text"}, {AnalyticsValue(std::string()), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.ToText(), c.text) << c.text;
}

TEST(AnalyticsValueText, ParallelListsTurnValuesToTextAndTheMarkerToNone) {
    const AnalyticsData data{{"count", 5}, {"nothing", AnalyticsValue()}, {"marker", kNull}, {"flag", true}};
    TrackEventCacheData entry;
    entry.Fill("E", &data, nullptr, ETrackingEndpoint::FIREBASE);
    // Keys keep the order in which they were given; sorted, "flag" would come second. Key and
    // value belong together by position alone, so both lists need the same order.
    EXPECT_EQ(entry.m_eventDataKeys, (std::vector<std::string>{"count", "nothing", "marker", "flag"}));
    // A none value and a text equal to the marker are written alike, which is why both come back
    // as none below.
    EXPECT_EQ(entry.m_eventDataValues, (std::vector<std::string>{"5", kNull, kNull, "True"}));
    EXPECT_TRUE(entry.m_userDataKeys.empty()) << "no user data gives empty lists";

    AnalyticsData back;
    TrackEventCacheData::DoubleArrayToDictionary(entry.m_eventDataKeys, entry.m_eventDataValues, back);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(*back.Find("count"), AnalyticsValue("5")) << "a queued integer comes back as its text";
    EXPECT_TRUE(back.Find("nothing")->isNone());
    EXPECT_TRUE(back.Find("marker")->isNone()) << "a text equal to the marker comes back as none";

    // Lists that disagree in length pair up as far as both go.
    TrackEventCacheData::DoubleArrayToDictionary({"a", "b", "c"}, {"1"}, back);
    // Only "a" has a partner. The four entries from before are gone too, so the target is emptied
    // first and not merged into.
    EXPECT_EQ(back.size(), 1u);
}

TEST_F(AnalyticsRecordsTest, QueueIsWrittenInItsFormAndReadBackWithEarlierKeyNames) {
    TrackEventCacheDataQueue queue;
    const AnalyticsData event{{"a", 1}};
    const AnalyticsData user{{"u", "x"}};
    queue.Enqueue("FIRST", &event, &user, ETrackingEndpoint::ADJUST);
    queue.Enqueue("SECOND", nullptr, nullptr, ETrackingEndpoint::AMPLITUDE);
    // Compared as exact text, because queues saved on devices have this form. Missing event or
    // user data is written as empty lists, not left out. The endpoint is saved as its number, here
    // 3 for ADJUST and 0 for AMPLITUDE, so renumbering the enum would redirect queued events.
    EXPECT_EQ(queue.ToJsonText(),
              R"({"m_data":[{"eventName":"FIRST","m_eventDataKeys":["a"],"m_eventDataValues":["1"],)"
              R"("m_userDataKeys":["u"],"m_userDataValues":["x"],"endPoint":3},)"
              R"({"eventName":"SECOND","m_eventDataKeys":[],"m_eventDataValues":[],"m_userDataKeys":[],)"
              R"("m_userDataValues":[],"endPoint":0}]})");
    queue.Save();

    TrackEventCacheDataQueue loaded;
    loaded.Load();
    ASSERT_EQ(loaded.count(), 2u);
    // Compared before Dequeue, which removes the oldest entry.
    EXPECT_EQ(loaded.ToJsonText(), queue.ToJsonText());
    EXPECT_EQ(loaded.Dequeue().eventName, "FIRST") << "oldest first";

    // Earlier records name the four lists without the "m_" prefix. Both spellings must stay
    // readable, or events queued before an update would lose their data.
    TrackEventCacheDataQueue earlier;
    ASSERT_TRUE(
        earlier.FromJsonText(R"({"m_data":[{"eventName":"OLD","eventDataKeys":["k"],"eventDataValues":["v"],)"
                             R"("userDataKeys":["uk"],"userDataValues":["uv"],"endPoint":2}]})"));
    ASSERT_EQ(earlier.count(), 1u);
    const TrackEventCacheData& old = *earlier.data()[0];
    EXPECT_EQ(old.m_eventDataKeys, std::vector<std::string>{"k"});
    EXPECT_EQ(old.m_eventDataValues, std::vector<std::string>{"v"});
    EXPECT_EQ(old.m_userDataKeys, std::vector<std::string>{"uk"});
    EXPECT_EQ(old.m_userDataValues, std::vector<std::string>{"uv"});
    EXPECT_EQ(old.endPoint, ETrackingEndpoint::FIREBASE);
}

TEST_F(AnalyticsRecordsTest, UnreadableQueuesStartEmptyAndDamagedEntriesAreSkipped) {
    // Four kinds of damage: no JSON at all, an array at the top, "m_data" that isn't a list, and
    // no "m_data". Each costs the whole queue and logs one error, so the log is cleared on every
    // pass.
    for (const char* text : {"not json", "[]", R"({"m_data": 5})", R"({"other": []})"}) {
        log.Clear();
        Prefs().SetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY, text);
        TrackEventCacheDataQueue queue;
        queue.Load();
        EXPECT_EQ(queue.count(), 0u) << text;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Saved data is corrupted, creating new Queue"), 1)
            << text;
    }
    log.Clear();
    // Damage inside the list costs only the entry concerned. The number 7 and the event with an
    // empty name are skipped, which makes the two in the warning; the third has a name and is
    // kept.
    Prefs().SetString(TrackEventCacheDataQueue::EVENTS_TO_TRACK_KEY,
                      R"({"m_data":[7, {"eventName":""}, {"eventName":"KEPT","m_eventDataKeys":[1]}]})");
    TrackEventCacheDataQueue queue;
    queue.Load();
    ASSERT_EQ(queue.count(), 1u);
    EXPECT_EQ(queue.data()[0]->eventName, "KEPT");
    EXPECT_TRUE(queue.data()[0]->m_eventDataKeys.empty()) << "a list of non-texts reads as empty";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "2 unreadable events skipped"), 1);
}

TEST(UtcTicksTest, TimeStampsCarryTheUtcMarkAndRoundTrip) {
    const UtcTime epoch = UtcTicks::FromMilliseconds(0);
    EXPECT_EQ(UtcTicks::ToBinary(epoch), UtcTicks::kUnixEpochTicks | UtcTicks::kUtcMark);
    // The 123 milliseconds check that the part below a second survives the round trip.
    const UtcTime t = UtcTicks::FromMilliseconds(1767225600123);
    EXPECT_EQ(UtcTicks::FromBinary(UtcTicks::ToBinary(t)), t);
    // Bit 63 is the sign of a 64-bit integer, so a value above zero shows that it isn't set.
    EXPECT_GT(UtcTicks::ToBinary(t), 0) << "bit 63 stays clear";
}

TEST(UtcTicksTest, CalendarFactsOfTheCohort) {
    struct Case {
        int64_t ms;
        const char* date;
        int dayOfYear, weekday, week;
    };
    // The last week can be checked by hand: 2026 begins on a Thursday, so three days of its first
    // week lie in the old year, and 365 + 3 = 368 days reach into a 53rd week. 2024 begins on a
    // Monday, so its day 60 falls in week 9.
    const Case cases[] = {
        {1767225600000, "2026-01-01", 1, 4, 1},  // a Thursday: the first, partial week is week 1
        {1767484800000, "2026-01-04", 4, 7, 1},  // the Sunday of it: weekday 7
        {1767571200000, "2026-01-05", 5, 1, 2},  // the first Monday opens week 2
        {1798675200000, "2026-12-31", 365, 4, 53}, {1709164800000, "2024-02-29", 60, 4, 9},  // a leap day
    };
    for (const Case& c : cases) {
        const UtcTime t = UtcTicks::FromMilliseconds(c.ms);
        EXPECT_EQ(UtcTicks::FormatDate(t), c.date);
        EXPECT_EQ(UtcTicks::DayOfYear(t), c.dayOfYear) << c.date;
        EXPECT_EQ(UtcTicks::IsoWeekday(t), c.weekday) << c.date;
        EXPECT_EQ(UtcTicks::WeekOfYear(t), c.week) << c.date;
    }
}

TEST(AnalyticsUserDataTest, DeviceTypeFollowsTheDiagonalInInches) {
    // The diagonal is the root of 1920² + 1080², about 2203 pixels, and at 160 dpi that makes 13.8
    // inches.
    EXPECT_EQ(AnalyticsUserData::DeviceTypeFor(1920, 1080, 160), "tab") << "about 13.8 inches";
    // A height of 0 makes the diagonal equal to the width, which allows a test right at the limit:
    // 7.0 is still a phone, 7.01 is a tablet.
    EXPECT_EQ(AnalyticsUserData::DeviceTypeFor(700, 0, 100), "phone") << "exactly 7.0 inches";
    EXPECT_EQ(AnalyticsUserData::DeviceTypeFor(701, 0, 100), "tab");
    // Zero dpi needs a case of its own: dividing by it would give an infinite diagonal and so a
    // tablet.
    EXPECT_EQ(AnalyticsUserData::DeviceTypeFor(540, 960, 0), "phone") << "an unknown dpi";
}

TEST_F(AnalyticsRecordsTest, AModuleRecordIsWrittenInOrderAndABadOneIsReplacedByANewCohort) {
    // Nothing is saved under the key yet, so Load makes a new user and also stores it: its text is
    // read below before any Save.
    std::unique_ptr<AnalyticsUserData> made = UserDataLoader::Load<AnalyticsUserData>("K");
    EXPECT_EQ(log.Count("Creating new user (K)"), 1);
    EXPECT_TRUE(made->isNewUser);
    EXPECT_EQ(made->cohortDay, "2026-01-01") << "the test clock's date";
    EXPECT_EQ(made->cohortWeekday, 4);
    // The text keeps the written order: the key first, then the fields as declared.
    const std::string text = Prefs().GetString("K");
    // rfind from position 0 can match only at the start, so this asks whether the text begins with
    // these fields.
    EXPECT_EQ(text.rfind(R"({"playerPrefsKey":"K","appName":)", 0), 0u) << text;
    EXPECT_LT(text.find("\"cohortDateTime\""), text.find("\"hasPausedTime\""));

    made->sessionCount = 4;
    made->Save();
    log.Clear();
    // The log was cleared after the first creation, so the next check sees only what this Load
    // reports.
    EXPECT_EQ(UserDataLoader::Load<AnalyticsUserData>("K")->sessionCount, 4) << "a good record is kept";
    EXPECT_EQ(log.Count("Creating new user"), 0);

    // Changes one field of an otherwise good record, so one check alone can reject it. Parsing and
    // dumping sorts the keys by name, so loading must not depend on their order.
    auto withField = [&](const char* name, Json value) {
        Json record = Json::parse(text);
        record[name] = std::move(value);
        return record.dump();
    };
    // Broken text comes first, then values outside their range: a blank name, a day number below
    // 1, and negative counts. The messages repeat the negative value.
    const std::pair<std::string, const char*> cases[] = {
        {"{broken", "Old user, but serialization failed!"},
        {withField("appName", " "), "appName is invalid"},
        {withField("cohortDayNumber", 0), "cohortDayNumber is invalid"},
        {withField("sessionCount", -1), "session is invalid :: -1"},
        {withField("timeSpentInGame", -3), "timeSpentInGame is invalid :: -3"},
    };
    for (const auto& [saved, error] : cases) {
        log.Clear();
        Prefs().SetString("K", saved);
        const std::unique_ptr<AnalyticsUserData> replaced = UserDataLoader::Load<AnalyticsUserData>("K");
        // One bad field is enough to discard the whole record. The loader doesn't repair it: it
        // logs one error and then creates a new user as if nothing had been saved.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, error), 1) << saved;
        EXPECT_EQ(log.Count("Creating new user (K)"), 1) << saved;
        EXPECT_EQ(replaced->sessionCount, 0) << "a new cohort: " << saved;
    }
}

// Builds an attribution in which the tests vary only network, campaign and cost. Without a cost,
// its type and currency stay empty as well.
AdjustAttribution Attribution(const std::string& network, const std::string& campaign,
                              std::optional<double> cost) {
    AdjustAttribution a;
    a.adid = "adid-1";
    a.network = network;
    a.campaign = campaign;
    a.adgroup = "group";
    a.creative = "creative";
    a.costAmount = cost;
    a.costType = cost ? "cpi" : "";
    a.costCurrency = cost ? "EUR" : "";
    return a;
}

TEST(NetworkNameSimplifierTest, KnownNetworksGetTheirShortSourceName) {
    using Simplifier = InstallParameters::FromAdjust::NetworkNameSimplifier;
    // The comparison is case-sensitive: "instagram installs" comes back unchanged, as does a name
    // without a short form, such as "Unity Ads".
    const std::pair<const char*, const char*> cases[] = {
        {"Google Ads Video", "googleadwords_int"},    {"Instagram Installs", "Facebook Ads"},
        {"Off-Facebook Installs", "Facebook Ads"},    {"Snapchat Installs", "snapchat_int"},
        {"Twitter Audience Platform", "Twitter"},     {"Unity Ads", "Unity Ads"},
        {"instagram installs", "instagram installs"},
    };
    for (const auto& [network, simplified] : cases)
        EXPECT_EQ(Simplifier::Simplify(network), simplified) << network;
}

TEST_F(AnalyticsRecordsTest, InstallParametersKeepTheFirstAttributionAndReportTheLatest) {
    auto parameters = UserDataLoader::Load<InstallParameters>(InstallParameters::kUserDataKey);
    AnalyticsData properties;
    parameters->Populate(properties);
    EXPECT_TRUE(properties.empty()) << "nothing before an attribution";
    EXPECT_FALSE(parameters->canBeSent());

    // The first attribution fills both the "init" and the "act" set; later ones replace only
    // "act". It also opens the gate, so the wait is over at once.
    parameters->UpdateWithAdjustAttribution(Attribution("Instagram Installs", "first", std::nullopt));
    EXPECT_TRUE(parameters->canBeSent());
    EXPECT_TRUE(parameters->waitUntilCanBeSent().isDone());
    parameters->UpdateWithAdjustAttribution(Attribution("Unity Ads", "second", 0.75));
    parameters->Populate(properties);
    EXPECT_EQ(*properties.Find("adjust_campaign_init"), AnalyticsValue("first"));
    EXPECT_EQ(*properties.Find("adjust_campaign_act"), AnalyticsValue("second"));
    // An absent cost leaves its property out altogether and isn't reported as 0 or none.
    EXPECT_FALSE(properties.Contains("adjust_costAmount_init")) << "the first had no cost";
    EXPECT_EQ(*properties.Find("adjust_costAmount_act"), AnalyticsValue(0.75));
    EXPECT_EQ(*properties.Find("adjust_costCurrency_act"), AnalyticsValue("EUR"));
    // Conversion data simulated from the first attribution.
    EXPECT_EQ(*properties.Find("media_source"), AnalyticsValue("Facebook Ads"));
    // Follows the first attribution even after the second has arrived; "af_siteid" below is its
    // adgroup.
    EXPECT_EQ(*properties.Find("campaign"), AnalyticsValue("first"));
    EXPECT_EQ(*properties.Find("af_siteid"), AnalyticsValue("group"));

    // Read back in a new run: received, so the gate is open from the start.
    auto reloaded = UserDataLoader::Load<InstallParameters>(InstallParameters::kUserDataKey);
    // The test never calls Save, so each update must have stored the record itself.
    EXPECT_TRUE(reloaded->haveBeenReceived());
    EXPECT_TRUE(reloaded->waitUntilCanBeSent().isDone());
    EXPECT_EQ(reloaded->adjustAct().campaign, "second");
    // The suffix ends the property names, as in "adjust_campaign_init", so it must be right after
    // reading too.
    EXPECT_EQ(reloaded->adjustInit().suffix(), "init");
    const Json saved = Json::parse(Prefs().GetString(InstallParameters::kUserDataKey));
    EXPECT_EQ(saved["m_adjustInit"]["network"], "Instagram Installs");
    // Simulated conversion data is not saved as real: the flag stays false, so a later run can
    // still tell the two apart.
    EXPECT_EQ(saved["m_appsFlyerConversionData"]["exists"], false);
}

TEST_F(AnalyticsRecordsTest, EarlierConversionDataIsReportedAsItWasWhenComplete) {
    // Conversion data lies under a key of its own. Only one of the two list names has the "m_"
    // prefix, so each must be understood separately. The lists pair up by position: "media_source"
    // gets "appsflyer_net", and "af_status" gets the marker, read as none.
    Prefs().SetString(InstallParameters::kConversionDataKey,
                      R"({"m_cachedConversionDataKeys":["media_source","af_status"],)"
                      R"("cachedConversionDataValues":["appsflyer_net","__ANALYTICS_MODULE_NULL_VALUE"]})");
    auto parameters = UserDataLoader::Load<InstallParameters>(InstallParameters::kUserDataKey);
    ASSERT_TRUE(parameters->conversionData().exists);
    // Having conversion data doesn't count as having received the parameters. The time-out opens
    // the gate and leaves haveBeenReceived false.
    parameters->Timeout();
    EXPECT_TRUE(parameters->canBeSent()) << "the time-out opens the gate";
    EXPECT_FALSE(parameters->haveBeenReceived());
    // An attribution is still accepted after the time-out. Simulated data would now give "Unity
    // Ads" as the media source, so the value checked below proves that the real data wins.
    parameters->UpdateWithAdjustAttribution(Attribution("Unity Ads", "c", std::nullopt));
    AnalyticsData properties;
    parameters->Populate(properties);
    EXPECT_EQ(*properties.Find("media_source"), AnalyticsValue("appsflyer_net"));
    EXPECT_TRUE(properties.Find("af_status")->isNone());
    EXPECT_FALSE(properties.Contains("af_siteid")) << "no simulated data next to the real one";
}

}  // namespace
