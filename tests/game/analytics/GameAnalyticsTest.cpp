// The game's analytics as a player meets them: the consent popups of a first start before anything
// is sent, the answers kept, and the game's own events (sessions, purchases, upgrades, milestones)
// arriving at each service in use. The services are local stand-ins on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/startup/Preloading.h"
#include "modules/analytics/AnalyticsModule.h"
#include "modules/user_consent/LegalTerms.h"
#include "modules/user_consent/PersonalizedAds.h"
#include "modules/user_consent/UserConsentModule.h"
#include "tests/modules/analytics/AnalyticsTestSupport.h"

namespace {

using analytics_testing::FakeServices;
using analytics_testing::Json;
using analytics_testing::Received;
using Brisk::Analytics::AnalyticsModule;

// Runs the game's real startup code on an engine owned by the fixture, while local fake services
// record what is sent. A test calls Start, drives frames with RunUntil, taps popup buttons with
// Tap, and reads back through Names what arrived. The data folder is made once per test, so Stop
// followed by Start acts as the same player coming back.
class GameAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { m_dataDir = testing_support::MakeTempDir("game-analytics"); }
    void TearDown() override {
        // The engine goes first, so nothing still uses the data folder when it is deleted. The
        // error_code overload turns a failed deletion into a value instead of an exception thrown
        // out of teardown.
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }

    // The shipped game on a data folder that outlives the run, its services pointed at the stand-ins.
    void Start(const std::string& scene, bool allServices, bool answerConsent) {
        engine::EngineConfig config;
        config.clock = std::make_shared<engine::ManualClock>();
        config.echoLogToStderr = false;
        // Both starts of one test get the same folder, which is how the second one finds the
        // answers kept by the first.
        config.facts.persistentDataPath = m_dataDir.string();
        m_engine = engine::Engine::Create(config);
        Json overrides = {{"amplitudeApiKey", "AMP"}, {"amplitudeServerUrl", services.url()}};
        if (allServices) {
            // update merges these keys into the object, so the Amplitude entries above stay in
            // place.
            overrides.update({{"adjustAndroidAppToken", "ADJ"},
                              {"adjustServerUrl", services.url()},
                              {"maxWaitForInstallParameters", 1},
                              {"enableFirebaseAndroid", true},
                              {"firebaseAppId", "1:2:android:3"},
                              {"firebaseApiSecret", "FB"},
                              {"firebaseServerUrl", services.url()}});
        } else {
            overrides["enableAdjustAndroid"] = false;
        }
        // Overrides and consent answers go in before BeforeSceneLoad and before the scene, so that
        // startup code run by either already finds them.
        AnalyticsModule::SetSettingsOverrides(overrides.dump(), "the test");
        if (answerConsent) Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Game::Preloading::BeforeSceneLoad();
        ASSERT_NE(m_engine->scenes().LoadScene(scene), nullptr);
    }
    void Stop() {
        // A test may stop the game halfway and TearDown stops it again; the second call finds no
        // engine and does nothing.
        if (!m_engine) return;
        // The game shuts down while the engine it runs on still exists.
        Game::Preloading::Shutdown();
        m_engine.reset();
    }
    // Checks the condition before each frame, so one that already holds runs no frame at all. The
    // limit is 20 seconds of real time, because requests travel over real local connections
    // whatever the game clock says. A timeout returns false, so callers must assert on the result.
    bool RunUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            m_engine->Frame(0.1f);
            // The short sleep gives work outside this loop, such as the local services, real time
            // to progress between game frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Looks the canvas up anew on every call, so the result follows the popup as it opens and
    // closes; null means none is open.
    static engine::GameObject* ConsentPopup() { return engine::GameObject::Find("User Consent Canvas"); }
    // A tap on the popup's button that calls this method, through the interface's event system.
    void Tap(const std::string& method) {
        // The button is found by the method name stored in its click calls, not by its label or
        // its place in the hierarchy.
        engine::GameObject* canvas = ConsentPopup();
        ASSERT_NE(canvas, nullptr);
        std::vector<engine::Button*> buttons;
        canvas->GetComponentsInChildren(buttons);
        for (engine::Button* button : buttons)
            for (const auto& call : button->onClick().persistentCalls())
                if (call.method == method) {
                    // The click goes to a screen position, the middle of the button: a rect at x
                    // 100 that is 40 wide is hit at 120.
                    const engine::Rect r = button->GetComponent<engine::RectTransform>()->screenRect();
                    engine::EventSystem::Click({r.x + r.width / 2, r.y + r.height / 2});
                    // Leaving at once means one click per Tap, and the lists of buttons and calls
                    // are not walked further after the click has run its handlers.
                    return;
                }
        FAIL() << "no button calls " << method;
    }
    // Returns event names in the order the service lists them. Each path has its own shape:
    // Amplitude events come already unpacked, the Firebase body holds an events array, and other
    // requests carry the name in the parameter called field. The first two ignore field, so
    // callers pass an empty one.
    std::vector<std::string> Names(const std::string& path, const std::string& field) const {
        std::vector<std::string> names;
        if (path == "/2/httpapi") {
            for (const Json& e : services.AmplitudeEvents()) names.push_back(e.value("event_type", ""));
        } else if (path == "/mp/collect") {
            for (const Received& r : services.Requests(path)) {
                // Kept in a variable because the loop below walks a reference into it, which must
                // outlive the loop.
                const Json body = Json::parse(r.body);
                for (const Json& e : body["events"]) names.push_back(e["name"]);
            }
        } else {
            for (const Received& r : services.Requests(path)) names.push_back(r.params.at(field));
        }
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Declared before m_engine and so destroyed after it. One instance serves every start within a
    // test, hence the Clear between two runs.
    FakeServices services;

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(GameAnalyticsTest, AFirstStartAsksTheLegalTermsBeforeAnythingIsSentThenThePersonalisedAds) {
    Start("Sandbox", false, false);
    ASSERT_TRUE(RunUntil([] { return ConsentPopup() != nullptr; }));
    EXPECT_NE(ConsentPopup()->GetComponentInChildren<engine::RectTransform>(), nullptr);
    EXPECT_NE(engine::GameObject::Find("LegalTermsPopup"), nullptr);
    // 30 frames of 0.1 s are the three seconds named below, long enough for a start that ignored
    // the open question to show itself.
    for (int i = 0; i < 30; ++i) engine::Engine::Get().Frame(0.1f);
    EXPECT_FALSE(AnalyticsModule::isInitialized()) << "three seconds on, still waiting for the answer";
    EXPECT_EQ(services.Count("/2/httpapi"), 0u) << "nothing left the machine";

    Tap("Accept");
    ASSERT_TRUE(RunUntil([] { return AnalyticsModule::isInitialized(); }));
    // The second question is only looked for once the first is answered and analytics runs.
    ASSERT_TRUE(RunUntil([] { return engine::GameObject::Find("PersonalizedAdsPopup") != nullptr; }));
    Tap("Deny");
    ASSERT_TRUE(RunUntil([] { return engine::GameObject::Find("AnalyticsInitialization") == nullptr; }));
    EXPECT_FALSE(Brisk::UserConsent::UserConsentModule::personalizedAds().consent());
    ASSERT_TRUE(RunUntil([&] { return Has(Names("/2/httpapi", ""), "POPUP_SCREEN_CLICKED"); }));
    for (const Json& e : services.AmplitudeEvents())
        if (e["event_type"] == "POPUP_SCREEN_CLICKED") {
            // Every click event received has to say deny, so a click event for the accepted legal
            // terms would fail here.
            EXPECT_EQ(e["event_properties"]["button"], "deny");
            EXPECT_EQ(e["user_properties"]["ads_personalized"], false) << "reported after the answer";
        }
    const std::vector<std::string> names = Names("/2/httpapi", "");
    EXPECT_EQ(names.front(), "LAUNCH_FIRST_TIME");
    EXPECT_TRUE(Has(names, "POPUP_SCREEN_SHOWN"));

    Stop();
    // Without this, events of the first run would be mixed with those of the second.
    services.Clear();
    Start("Sandbox", false, false);
    ASSERT_TRUE(RunUntil([] { return AnalyticsModule::isInitialized(); }));
    // Two seconds of game time give a popup the chance to appear before its absence is checked.
    for (int i = 0; i < 20; ++i) engine::Engine::Get().Frame(0.1f);
    EXPECT_EQ(ConsentPopup(), nullptr) << "answered questions are not asked again";
    EXPECT_FALSE(Brisk::UserConsent::UserConsentModule::personalizedAds().consent()) << "the answer was kept";
}

TEST_F(GameAnalyticsTest, TheGamesEventsReachEachServiceInUse) {
    Start("GameplayScene", true, true);
    // Once the launch events have left the queue, the game's events go out at once, typed.
    ASSERT_TRUE(RunUntil([] {
        // The order matters: instance() is only used once isInitialized() holds.
        return AnalyticsModule::isInitialized() && AnalyticsModule::instance()->installGateOpen() &&
               AnalyticsModule::instance()->eventsToTrack().empty();
    }));
    EXPECT_EQ(ConsentPopup(), nullptr) << "answered up front: no popup";
    Game::IEventBus& bus = *Game::Services::Get<Game::IEventBus>();
    // Posted ahead of Build, since 120 is the cost that the purchase event is expected to carry
    // below.
    bus.Post(Game::OnMoneySpent{120});
    ASSERT_TRUE(Game::SlotProgressTransitions::Build("A1", "b1"));
    ASSERT_TRUE(Game::SlotProgressTransitions::Upgrade("A1"));
    // Goes straight to milestone 5. Amplitude is expected to get one MILESTONE_REACHED for each of
    // the five, not one for the jump.
    bus.Post(Game::OnPopulationMilestoneUpdated{5, 10000});

    ASSERT_TRUE(RunUntil([&] {
        return Has(Names("/event", "event_token"), "D3PROGRESSION_TOP_5") &&
               Has(Names("/mp/collect", ""), "BUILDING_UPGRADED") &&
               Has(Names("/2/httpapi", ""), "BUILDING_UPGRADED");
    }));
    const std::vector<std::string> adjust = Names("/event", "event_token");
    const std::vector<std::string> firebase = Names("/mp/collect", "");
    const std::vector<std::string> amplitude = Names("/2/httpapi", "");
    for (const std::vector<std::string>* service : {&adjust, &firebase, &amplitude}) {
        EXPECT_TRUE(Has(*service, "BUILDING_PURCHASED"));
        EXPECT_TRUE(Has(*service, "MILESTONE_REACHED"));
    }
    EXPECT_TRUE(Has(adjust, "GAME_SESSION_STARTED"));
    EXPECT_TRUE(Has(firebase, "GAME_SESSION_STARTED"));
    // Amplitude gets the session start under another name than the other two services.
    EXPECT_TRUE(Has(amplitude, "LAUNCH_SESSION_STARTED"));
    EXPECT_EQ(std::count(amplitude.begin(), amplitude.end(), "MILESTONE_REACHED"), 5)
        << "each milestone passed, once";
    for (const Json& e : services.AmplitudeEvents())
        if (e["event_type"] == "BUILDING_PURCHASED") {
            EXPECT_EQ(e["event_properties"]["building_id"], "b1");
            EXPECT_EQ(e["event_properties"]["slot_id"], "A1");
            EXPECT_DOUBLE_EQ(e["event_properties"]["cost"].get<double>(), 120.0);
        } else if (e["event_type"] == "BUILDING_UPGRADED") {
            // Build leaves the slot at level 1 and the single Upgrade takes it to 2.
            EXPECT_EQ(e["event_properties"]["power_level"], 2);
            EXPECT_EQ(e["event_properties"]["from_power_level"], 1);
        }
}

}  // namespace
