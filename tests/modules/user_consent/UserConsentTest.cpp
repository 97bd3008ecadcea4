// The consent questions (answers stored, cached, reset, kept across restarts, reported), their
// popups, and the advertising identifiers over test platform bridges.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/TypeRegistry.h"
#include "modules/analytics/AScriptableTracker.h"
#include "modules/analytics/AnalyticsData.h"
#include "modules/analytics/AnalyticsTypes.h"
#include "modules/user_consent/AAdvertisingIdentifier.h"
#include "modules/user_consent/GAID.h"
#include "modules/user_consent/IDFA.h"
#include "modules/user_consent/IosDevice.h"
#include "modules/user_consent/LegalTerms.h"
#include "modules/user_consent/PersonalizedAds.h"
#include "modules/user_consent/UnsupportedAdId.h"
#include "modules/user_consent/UserConsentModule.h"
#include "modules/user_consent/UserConsentPopup.h"
#include "modules/user_consent/UserConsentTypes.h"
#include "modules/user_consent/UserConsentUserData.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Brisk::UserConsent;
using Brisk::Analytics::AnalyticsData;
using Brisk::Analytics::AnalyticsValue;
using Brisk::Analytics::AScriptableTracker;
using Brisk::Analytics::ETrackingEndpoint;

// One call of the tracker hook, with its own copy of the data so that it can be examined after the
// call.
struct TrackedEvent {
    std::string name;
    AnalyticsData data;
};

// The consent module on its own, with templates of the tests and the tracker hook recorded.
class UserConsentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made once per test and not in Start(), so that the preferences saved by Restart() are
        // found by the next engine.
        m_dataDir = testing_support::MakeTempDir("consent-data");
        // Both questions use the same popup template. The content has to be on disk before
        // Start(), which hands its path to the engine.
        content.Write("resources/User Consent/Settings.json", R"({"type": "UserConsentSettings", "fields": {
            "m_canvas": "Consent/Canvas", "m_legalTermsPopup": "Consent/Popup", "m_personalizedAdsPopup": "Consent/Popup"}})");
        content.Write(
            "templates/Consent/Canvas.json",
            R"({"objects": [{"id": 1, "name": "Canvas", "components": [{"type": "Canvas", "fields": {}}]}]})");
        content.Write("templates/Consent/Popup.json",
                      R"({"objects": [{"id": 1, "name": "Popup", "components": [{"type": "UserConsentPopup",
                            "fields": {"m_backKeyAnswer": "CANCEL"}}]}]})");
        Start();
    }
    void TearDown() override {
        Stop();
        std::error_code ec;
        // The overload with an error code does not throw if the directory cannot be removed, so
        // the cleanup cannot fail a test.
        std::filesystem::remove_all(m_dataDir, ec);
    }
    // Reads the platform member, so a test that wants another platform sets it while the engine is
    // stopped. Time comes from a manual clock and moves with the frames the tests run.
    void Start() {
        engine::EngineConfig config;
        config.clock = std::make_shared<engine::ManualClock>();
        config.echoLogToStderr = false;
        config.facts.persistentDataPath = m_dataDir.string();
        config.facts.contentPath = content.path();
        config.facts.platform = platform;
        m_engine = engine::Engine::Create(config);
        Brisk::Analytics::RegisterAnalyticsTypes();
        RegisterUserConsentTypes();
        AScriptableTracker::onEventTracked = [this](const std::string& name, const AnalyticsData* data,
                                                    ETrackingEndpoint endPoint) {
            EXPECT_EQ(endPoint, ETrackingEndpoint::AMPLITUDE);
            // The data pointer may be null, which is recorded as empty data.
            tracked.push_back({name, data ? *data : AnalyticsData()});
        };
    }
    // The hook goes first because it captures this fixture. The module is shut down while the
    // engine it works with still exists.
    void Stop() {
        AScriptableTracker::onEventTracked = {};
        UserConsentModule::Shutdown();
        m_engine.reset();
    }
    // Stands for quitting and launching again. Preferences are saved explicitly, since the new
    // engine knows just what is on disk. Popups and object pointers from before must not be used
    // afterwards, while the tracked events are kept.
    void Restart() {
        m_engine->preferences().Save();
        Stop();
        Start();
    }
    // The open consent popup, answered as a tap on its button would.
    static UserConsentPopup* OpenPopup() {
        // The canvas is looked up by the name the module gives its copy, which differs from the
        // name in the template. No canvas means no question is open.
        engine::GameObject* canvas = engine::GameObject::Find("User Consent Canvas");
        return canvas ? canvas->GetComponentInChildren<UserConsentPopup>() : nullptr;
    }
    void Frames(int n) { m_engine->Frames(n, 0.1f); }
    engine::Preferences& Prefs() { return m_engine->preferences(); }

    std::string platform = "Desktop";
    std::vector<TrackedEvent> tracked;
    testing_support::TempContent content;

private:
    std::filesystem::path m_dataDir;
    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(UserConsentTest, AFreshInstallHasTheDefaultsAndStoresNothing) {
    EXPECT_FALSE(UserConsentModule::legalTerms().consent());
    EXPECT_TRUE(UserConsentModule::personalizedAds().consent());
    // Checked after the reads above on purpose: reading a default must not write it to the
    // preferences.
    EXPECT_FALSE(Prefs().HasKey(LegalTerms::kPreferenceKey));
    EXPECT_FALSE(Prefs().HasKey(PersonalizedAds::kPreferenceKey));
    EXPECT_FALSE(UserConsentModule::legalTerms().hasStoredAnswer());
}

TEST_F(UserConsentTest, LegalTermsAskUntilAcceptedAndTheAnswerIsKeptAcrossRestarts) {
    struct Case {
        EConsent answer;
        bool askedAgain;
    };
    // ACCEPT has to come last, because it is kept across the restart and would stop the question
    // from opening in any later case.
    const Case cases[] = {{EConsent::DENY, true}, {EConsent::CANCEL, true}, {EConsent::ACCEPT, false}};
    for (const Case& c : cases) {
        // A fresh capture for every answer, so the count below covers this button press alone.
        engine::LogCapture log;
        engine::Task<void> shown = UserConsentModule::legalTerms().ShowPopupAsync();
        // The popup is already open when the call returns; the task then waits for the answer.
        UserConsentPopup* popup = OpenPopup();
        ASSERT_NE(popup, nullptr) << ToString(c.answer);
        EXPECT_FALSE(shown.isDone());
        popup->Close(c.answer);
        // Closing completes the task at once, whereas the canvas needs the following frame to
        // disappear.
        ASSERT_TRUE(shown.isDone());
        Frames(1);
        EXPECT_EQ(engine::GameObject::Find("User Consent Canvas"), nullptr)
            << "the copy goes with its answer";
        EXPECT_EQ(log.Count(std::string("Legal Terms button pressed: ") + std::string(ToString(c.answer))),
                  1);

        Restart();
        engine::Task<void> again = UserConsentModule::legalTerms().ShowPopupAsync();
        EXPECT_EQ(OpenPopup() != nullptr, c.askedAgain) << ToString(c.answer);
        // An accepted question returns a finished task without opening anything; otherwise the
        // task waits for the new popup.
        EXPECT_EQ(again.isDone(), !c.askedAgain);
        // Answers the repeated question so that no popup is left open for the next case. CANCEL
        // changes no stored answer.
        if (UserConsentPopup* next = OpenPopup()) next->Close(EConsent::CANCEL);
        Frames(1);
    }
    // The fallback of -1 tells a missing key from a stored 0, which matters after the reset just
    // below.
    EXPECT_EQ(Prefs().GetInt(LegalTerms::kPreferenceKey, -1), 1);
    UserConsentModule::legalTerms().ResetConsent();
    EXPECT_EQ(Prefs().GetInt(LegalTerms::kPreferenceKey, -1), 0) << "a reset writes the default";
    engine::Task<void> afterReset = UserConsentModule::legalTerms().ShowPopupAsync();
    EXPECT_NE(OpenPopup(), nullptr) << "and the question comes back";
}

TEST_F(UserConsentTest, PersonalizedAdsAlwaysAskAndReportTheButtonPressed) {
    // The order matters: CANCEL stores nothing, so it shows false here because DENY came before
    // it, not because it counts as a refusal.
    const std::pair<EConsent, bool> answers[] = {
        {EConsent::DENY, false}, {EConsent::CANCEL, false}, {EConsent::ACCEPT, true}};
    for (const auto& [answer, stored] : answers) {
        // Cleared for every answer, so that index 0 is the event for showing the popup and index 1
        // the one for the button.
        tracked.clear();
        engine::Task<void> shown = UserConsentModule::personalizedAds().ShowPopupAsync();
        ASSERT_NE(OpenPopup(), nullptr);
        ASSERT_EQ(tracked.size(), 1u);
        EXPECT_EQ(tracked[0].name, "POPUP_SCREEN_SHOWN");
        EXPECT_EQ(*tracked[0].data.Find("name"), AnalyticsValue("personalized_ads"));
        EXPECT_EQ(*tracked[0].data.Find("screen_stage"), AnalyticsValue(0));
        OpenPopup()->Close(answer);
        ASSERT_TRUE(shown.isDone());
        ASSERT_EQ(tracked.size(), 2u);
        EXPECT_EQ(tracked[1].name, "POPUP_SCREEN_CLICKED");
        std::string button(ToString(answer));
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values of char.
        for (char& ch : button) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(*tracked[1].data.Find("button"), AnalyticsValue(button));
        EXPECT_EQ(UserConsentModule::personalizedAds().consent(), stored)
            << button << " (a cancel keeps the deny)";
        Frames(1);
    }
    EXPECT_EQ(Prefs().GetInt(PersonalizedAds::kPreferenceKey, -1), 1);
}

TEST_F(UserConsentTest, TheBackKeyAndADestroyedPopupAnswerCancelAndACachedAnswerWins) {
    engine::Task<void> shown = UserConsentModule::personalizedAds().ShowPopupAsync();
    ASSERT_NE(OpenPopup(), nullptr);
    engine::Engine::Get().input().SetKeyHeld(engine::KeyCode::Escape, true);
    Frames(1);
    // The key is released before the next question opens, or that popup could take the held key as
    // its own answer.
    engine::Engine::Get().input().SetKeyHeld(engine::KeyCode::Escape, false);
    EXPECT_TRUE(shown.isDone()) << "the back key answers CANCEL in this popup";
    EXPECT_EQ(tracked.back().data.Find("button")->text(), "cancel");
    Frames(1);

    engine::Task<void> second = UserConsentModule::legalTerms().ShowPopupAsync();
    engine::GameObject* canvas = engine::GameObject::Find("User Consent Canvas");
    ASSERT_NE(canvas, nullptr);
    // Removes the popup from outside, without any call to Close(). The waiting task must still
    // finish, and the answer stays at its default.
    engine::Object::Destroy(canvas);
    Frames(1);
    EXPECT_TRUE(second.isDone()) << "nobody waits for an answer that can no longer come";
    EXPECT_FALSE(UserConsentModule::legalTerms().consent());

    // The cancel by the back key stored nothing, so the default of true is still in force. This
    // read also fills the cache that the next lines test.
    ASSERT_TRUE(UserConsentModule::personalizedAds().consent()) << "the first read: the default";
    Prefs().SetInt(PersonalizedAds::kPreferenceKey, 0);  // changed by another road after the first read
    EXPECT_TRUE(UserConsentModule::personalizedAds().consent()) << "the cache wins until the next launch";
    // Saves the 0 written above and makes a new module without a cached answer, which then reads
    // false.
    Restart();
    EXPECT_FALSE(UserConsentModule::personalizedAds().consent());
}

TEST_F(UserConsentTest, AMissingTemplateFailsTheQuestionAndChangesNothing) {
    // Replaces the settings with ones that name no templates; the restart lets the module read
    // them.
    content.Write("resources/User Consent/Settings.json", R"({"type": "UserConsentSettings", "fields": {}})");
    Restart();
    engine::Task<void> shown = UserConsentModule::legalTerms().ShowPopupAsync();
    ASSERT_TRUE(shown.isDone());
    // The call itself does not throw. The failure is kept in the finished task and comes out when
    // its result is asked for.
    EXPECT_THROW(shown.result(), std::runtime_error);
    EXPECT_FALSE(UserConsentModule::legalTerms().consent());
    EXPECT_EQ(engine::GameObject::Find("User Consent Canvas"), nullptr);
}

TEST_F(UserConsentTest, TheConsentTrackerReportsPersonalisedAdsAndTrackingAllowed) {
    // Sets the answer directly, without a popup, to a value that differs from the default of true.
    UserConsentModule::personalizedAds().SetConsent(false);
    AnalyticsData properties;
    UserConsentUserData().Populate(properties);
    EXPECT_EQ(*properties.Find("ads_personalized"), AnalyticsValue(false));
    EXPECT_EQ(*properties.Find("isLAT"), AnalyticsValue(false)) << "the desktop never allows ad tracking";
}

// Plays the Android side: it counts how often it is asked, returns a settable identifier and limit
// flag, or throws when told to fail.
class FakeGaid final : public IGaidBridge {
public:
    bool fail = false;
    Info info{"6c5f1d2e-1111-2222-3333-444455556666", false};
    int calls = 0;
    Info GetAdvertisingIdInfo() override {
        ++calls;
        if (fail) throw std::runtime_error("java.lang.IllegalStateException");
        return info;
    }
};

TEST_F(UserConsentTest, EachPlatformGetsItsIdentifierAndTheDesktopTheUnsupportedOne) {
    // The cast gives null for any other class, so this checks which implementation the platform
    // was given.
    EXPECT_NE(dynamic_cast<UnsupportedAdId*>(&UserConsentModule::advertisingIdentifier()), nullptr);
    engine::Task<std::string> id = UserConsentModule::advertisingIdentifier().GetAsync();
    ASSERT_TRUE(id.isDone());
    EXPECT_EQ(id.result(), AAdvertisingIdentifier::INVALID);
    EXPECT_TRUE(UserConsentModule::advertisingIdentifier().RequestTrackingAuthorizationAsync().isDone());

    // The platform goes into the engine's configuration in Start(), so changing it on a running
    // engine would have no effect.
    Stop();
    platform = "Android";
    auto bridge = std::make_shared<FakeGaid>();
    Start();
    // Handed over before the identifier is first asked for, since the bridge is read when the
    // identifier object is made.
    UserConsentModule::SetGaidBridge(bridge);
    EXPECT_NE(dynamic_cast<GAID*>(&UserConsentModule::advertisingIdentifier()), nullptr);
    EXPECT_EQ(bridge->calls, 1) << "read once, when the module is made";
    EXPECT_EQ(UserConsentModule::advertisingIdentifier().GetAsync().result(), bridge->info.id);
}

TEST_F(UserConsentTest, GetAsyncTrustsOnlyAValidCachedIdentifier) {
    auto bridge = std::make_shared<FakeGaid>();
    struct Case {
        const char* cached;
        bool asksThePlatform;
    };
    // Blank text and the INVALID marker do not count as cached identifiers. The accepted one shows
    // that no particular format is demanded. It is last because the checks after the loop need it
    // to remain in the preferences.
    const Case cases[] = {
        {"", true}, {"   ", true}, {AAdvertisingIdentifier::INVALID, true}, {"cached-valid-id", false}};
    for (const Case& c : cases) {
        Prefs().SetString(AAdvertisingIdentifier::kCacheKey, c.cached);
        GAID gaid(bridge);  // reads the platform once here
        // Taken after the constructor has made its one call, so an equal count later means that
        // GetAsync did not go back to the platform.
        const int before = bridge->calls;
        const std::string got = gaid.GetAsync().result();
        EXPECT_EQ(got, c.asksThePlatform ? bridge->info.id : std::string(c.cached)) << c.cached;
        EXPECT_EQ(before, bridge->calls) << "GAID asked only at creation";
        // Whatever was returned is now the cached value: in the first three cases the unusable
        // text has been replaced by the platform's identifier.
        EXPECT_EQ(Prefs().GetString(AAdvertisingIdentifier::kCacheKey), got);
    }
    // Limited ad tracking reported later changes nothing of a valid cached id.
    bridge->info = {AAdvertisingIdentifier::INVALID, true};
    GAID limited(bridge);
    EXPECT_EQ(limited.GetAsync().result(), "cached-valid-id") << "a valid cached id outlives a later limit";
    EXPECT_FALSE(limited.isTrackingAllowed());
    bridge->fail = true;
    // Opened before the object is made, because the failed read is caught and logged inside the
    // constructor.
    engine::LogCapture log;
    GAID failing(bridge);
    EXPECT_EQ(log.Count("Failed to get advertising identifier"), 1);
    EXPECT_TRUE(failing.isTrackingAllowed()) << "allowed when it could not be read";
    // GetInternal gives what the platform supplied and passes over the cache, which still holds
    // the valid identifier.
    EXPECT_EQ(failing.GetInternal().result(), AAdvertisingIdentifier::INVALID);
}

// Fills both roles the identifier needs on iOS, the device's properties and the permission dialog,
// so that one object controls a whole case.
class FakeIos final : public IosDevice::IProvider, public ITrackingAuthorizationBridge {
public:
    std::string version = "14.5";
    bool legacyTracking = false;
    std::string identifier;
    // Atomic because the dialog's thread writes it while the test's thread may be reading it.
    std::atomic<int> status{0};
    int requests = 0;
    int answerWith = 3;
    std::string systemVersion() override { return version; }
    bool advertisingTrackingEnabled() override { return legacyTracking; }
    std::string advertisingIdentifier() override { return identifier; }
    int GetTrackingAuthorizationStatus() override { return status; }
    void RequestTrackingAuthorization(std::function<void()> reply) override {
        // Counted on the calling thread before the other one starts, so a plain int is enough.
        ++requests;
        // The system's dialog answers from a thread of its own.
        std::thread([this, reply] {
            // The status is written before the reply, so whoever the reply wakes already finds the
            // new value. The thread uses this object directly, so the object has to live until the
            // reply has run.
            status = answerWith;
            reply();
        }).detach();
    }
};

TEST_F(UserConsentTest, IdfaAsksForPermissionOnlyFromIos14Point5WhileUndetermined) {
    struct Case {
        const char* version;
        int status;
        bool legacy;
        bool dialog;
        bool allowedAfter;
    };
    // Permission is asked for when two things hold: the version is 14.5 or later and the status is
    // still 0. The junk version has status 3, the value that grants tracking, and is still
    // refused, because 0.0 is before 14 and there the legacy flag decides.
    const Case cases[] = {
        {"13.7", 0, true, false, true},      // before 14: the legacy flag decides
        {"14.4.1", 0, false, false, false},  // 14.4: no dialog, the status decides
        {"14.5", 2, false, false, false},    // denied already: finishes at once
        {"15.0", 0, false, true, true},      // undetermined: the dialog, then authorised
        {"junk", 3, false, false, false},    // an unreadable version counts as 0.0
    };
    for (const Case& c : cases) {
        auto ios = std::make_shared<FakeIos>();
        ios->version = c.version;
        ios->status = c.status;
        ios->legacyTracking = c.legacy;
        // Set before the identifier object is made, and replaced for each case, so no version or
        // status carries over.
        IosDevice::SetProvider(ios);
        IDFA idfa(ios);
        engine::Task<void> request = idfa.RequestTrackingAuthorizationAsync();
        // The reply comes from another thread in real time, which the manual clock does not
        // follow, hence the short sleep beside each frame. The limit of 200 rounds turns a lost
        // reply into a failed check instead of a hang.
        for (int i = 0; i < 200 && !request.isDone(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(request.isDone()) << c.version;
        EXPECT_EQ(ios->requests, c.dialog ? 1 : 0) << c.version;
        EXPECT_EQ(idfa.isTrackingAllowed(), c.allowedAfter) << c.version;
    }
    // With its version 14.5 and status 0 this device would get the dialog; the identifier it
    // already has is what makes the request finish at once.
    auto ios = std::make_shared<FakeIos>();
    ios->identifier = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F";
    IosDevice::SetProvider(ios);
    IDFA idfa(ios);
    EXPECT_TRUE(idfa.RequestTrackingAuthorizationAsync().isDone())
        << "a valid identifier needs no permission";
    EXPECT_EQ(ios->requests, 0);
    EXPECT_EQ(idfa.GetInternal().result(), ios->identifier);
    // The provider is shared by the whole process, so it is taken out again to keep this device
    // away from later tests.
    IosDevice::SetProvider(nullptr);
}

}  // namespace
