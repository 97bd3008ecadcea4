/*
 * Runs the analytics module from start to shutdown and routes tracked events to three services. An
 * event from a tracker waits in memory until a session is open, is then filled with the trackers'
 * data, and goes either into the saved queue or straight to the adapter of its endpoint.
 * LateUpdate sends one queued event per frame once the install parameters allow it, then lets the
 * adapters work. Settings, hooks and flags are shared statically, so one module exists at a time.
 * Overrides and the advertising id source must be set before Initialize, which reads them.
 */
#include "modules/analytics/AnalyticsModule.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/ResourceCache.h"
#include "modules/analytics/AScriptableTracker.h"
#include "modules/analytics/AdjustAdapterDisabled.h"
#include "modules/analytics/AdjustAdapterEnabled.h"
#include "modules/analytics/AmplitudeAdapterDisabled.h"
#include "modules/analytics/AmplitudeAdapterEnabled.h"
#include "modules/analytics/AnalyticsDebug.h"
#include "modules/analytics/AnalyticsModuleSettings.h"
#include "modules/analytics/AnalyticsModuleTracker.h"
#include "modules/analytics/AnalyticsOutbox.h"
#include "modules/analytics/FirebaseAdapterDisabled.h"
#include "modules/analytics/FirebaseAdapterEnabled.h"
#include "modules/analytics/InstallParameters.h"
#include "modules/analytics/UserDataLoader.h"

namespace Brisk::Analytics {
namespace {

// State that must be reachable without a component, some of it set before one exists. The settings
// copy is owned here and the adapters refer to it, so the adapters have to go first.
struct ModuleStatics {
    engine::Ref<AnalyticsModule> instance;
    AnalyticsModule* owner = nullptr;  // the module the hooks and flags belong to
    bool isInitialized = false;
    std::unique_ptr<AnalyticsModuleSettings> settings;
    AnalyticsModule::DeeplinkCallback deferredDeeplinkReceived;
    AnalyticsData allUserData;
    AnalyticsModule::AdvertisingIdSource advertisingIdSource;
    std::string overridesText;
    std::string overridesSource;
};

// Created on first use, so a setter called early finds it ready whatever order the program's other
// statics are built in.
ModuleStatics& Statics() {
    static ModuleStatics statics;
    return statics;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// An empty text is blank too, since all_of holds for an empty range. The characters are taken as
// unsigned because isspace is undefined for negative values.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

void Flush() {
    if (engine::Engine::Exists()) engine::Engine::Get().preferences().Save();
}

}  // namespace

// --- static surface -------------------------------------------------------------------------

engine::Task<void> AnalyticsModule::Initialize(std::optional<std::string> customUserId) {
    // Failures are logged and not passed on, so a caller that awaits this sees a normal end. If
    // setup failed before the flag was set, isInitialized() still reads false.
    try {
        co_await InitializeInner(std::move(customUserId));
    } catch (...) {
        AnalyticsDebug::LogException(std::current_exception());
    }
}

engine::Task<void> AnalyticsModule::InitializeInner(std::optional<std::string> customUserId) {
    ModuleStatics& statics = Statics();
    // A second call while the first still runs counts as already initialised too.
    if (statics.isInitialized || statics.instance.Get()) {
        AnalyticsDebug::LogError("Analytics Module was already initialized!");
        co_return;
    }
    engine::GameObject* host = engine::GameObject::Create(kHostName);
    AnalyticsModule* module = host->AddComponent<AnalyticsModule>();
    // Stored before the first wait, because the check above relies on it. A start that fails
    // leaves it set as well, so Shutdown has to run before Initialize can be tried again.
    statics.instance = module;
    statics.owner = module;
    co_await module->InitializeInstance(std::move(customUserId));
}

bool AnalyticsModule::isInitialized() {
    return Statics().isInitialized;
}

const AnalyticsModuleSettings* AnalyticsModule::settings() {
    return Statics().settings.get();
}

AnalyticsModule::DeeplinkCallback& AnalyticsModule::DeferredDeeplinkReceived() {
    return Statics().deferredDeeplinkReceived;
}

AnalyticsModule* AnalyticsModule::instance() {
    return Statics().instance.Get();
}

bool AnalyticsModule::IsEnabled(ETrackingEndpoint endPoint) {
    const AnalyticsModule* module = instance();
    if (!module) return false;
    switch (endPoint) {
        case ETrackingEndpoint::AMPLITUDE:
            return module->m_amplitude && module->m_amplitude->isEnabled();
        case ETrackingEndpoint::FIREBASE:
            return module->m_firebase && module->m_firebase->isEnabled();
        case ETrackingEndpoint::ADJUST:
            return module->m_adjust && module->m_adjust->isEnabled();
    }
    // Endpoints read from saved data can hold any number; an unknown one counts as switched off.
    return false;
}

void AnalyticsModule::SetAdvertisingIdSource(AdvertisingIdSource source) {
    Statics().advertisingIdSource = std::move(source);
}

// Only stores the text. It is applied to the settings copy during Initialize, so a call made later
// does not change a running module.
void AnalyticsModule::SetSettingsOverrides(std::string jsonText, std::string sourceName) {
    Statics().overridesText = std::move(jsonText);
    Statics().overridesSource = std::move(sourceName);
}

// Saved at once, but the adapters are chosen in CreateAdapters, so a running module keeps the ones
// it has until the next Initialize.
void AnalyticsModule::SetTurnedOffByPlayer(bool off) {
    engine::Preferences& preferences = engine::Engine::Get().preferences();
    preferences.SetInt(kTurnedOffKey, off ? 1 : 0);
    preferences.Save();
}

bool AnalyticsModule::turnedOffByPlayer() {
    return engine::Engine::Get().preferences().GetInt(kTurnedOffKey, 0) == 1;
}

// Refills one shared dictionary on each call, trackers first in their run order and install
// parameters last. The reference therefore shows new contents after the next call, and copying is
// needed to keep a snapshot. Before initialisation it comes back empty with an error line.
const AnalyticsData& AnalyticsModule::GetAllUserData() {
    ModuleStatics& statics = Statics();
    statics.allUserData.Clear();
    AnalyticsModule* module = instance();
    if (!statics.isInitialized || !module) {
        engine::Log::Error("Analytics Module needs to be initialized!");
        return statics.allUserData;
    }
    for (AScriptableTracker* tracker : module->m_trackers)
        tracker->GetUserData().Populate(statics.allUserData);
    if (module->m_installParameters) module->m_installParameters->Populate(statics.allUserData);
    return statics.allUserData;
}

// Returns a copy, since the dictionary behind the found value is refilled by the next call. A
// missing key gives a default value and a log line.
AnalyticsValue AnalyticsModule::GetUserData(const std::string& key) {
    const AnalyticsData& all = GetAllUserData();
    if (const AnalyticsValue* value = all.Find(key)) return *value;
    AnalyticsDebug::Log("Not found value for key: " + key);
    return {};
}

void AnalyticsModule::Shutdown() {
    ModuleStatics& statics = Statics();
    // The hooks go first, so an event reported while the trackers shut down does not reach a
    // module that is being taken apart.
    AScriptableTracker::onEventTracked = {};
    AScriptableTracker::onRevenueTracked = {};
    AScriptableTracker::onAdRevenueTracked = {};
    if (AnalyticsModule* module = statics.instance.Get()) {
        for (AScriptableTracker* tracker : module->m_trackers) tracker->Shutdown();
        module->m_trackers.clear();
        module->m_analyticsTracker = nullptr;
        // Requests in flight are dropped; what they carried stays in the outboxes.
        module->m_amplitude.reset();
        module->m_firebase.reset();
        module->m_adjust.reset();
        engine::Object::Destroy(&module->gameObject());
    }
    // This also drops the overrides, the advertising id source and the deeplink callback; they
    // must be set again before the next Initialize.
    statics = ModuleStatics();
    FirebaseAdapterEnabled::ResetDependencies();
    AnalyticsDebug::ForgetSecrets();
}

// --- initialisation ---------------------------------------------------------------------------

AnalyticsModule::~AnalyticsModule() {
    // Torn down with its engine without Shutdown (a test): nothing may keep pointing here.
    ModuleStatics& statics = Statics();
    // After Shutdown the owner is null or already a newer module. Clearing the hooks then would
    // cut that newer module off from its events.
    if (statics.owner != this) return;
    statics.owner = nullptr;
    AScriptableTracker::onEventTracked = {};
    AScriptableTracker::onRevenueTracked = {};
    AScriptableTracker::onAdRevenueTracked = {};
    statics.instance.Reset();
    statics.isInitialized = false;
}

// The order of steps matters. Settings come first because everything else reads them; trackers
// come before adapters because the Adjust adapter takes the session tracker by reference; the
// advertising id is set before the adapters are initialised and the session starts. A throw on the
// way leaves isInitialized false until the flag is set near the end.
engine::Task<void> AnalyticsModule::InitializeInstance(std::optional<std::string> customUserId) {
    ModuleStatics& statics = Statics();
    const engine::Ref<AnalyticsModule> self(this);
    engine::GameObject::DontDestroyOnLoad(&gameObject());

    std::shared_ptr<const AnalyticsModuleSettings> loaded =
        engine::Resources::Load<AnalyticsModuleSettings>(AnalyticsModuleSettings::kResourcePath);
    if (!loaded)
        throw std::runtime_error(std::string("Analytics settings '") +
                                 AnalyticsModuleSettings::kResourcePath + "' could not be loaded");
    // A private copy, because the loaded resource is shared and const, and the overrides must not
    // alter it.
    statics.settings = std::make_unique<AnalyticsModuleSettings>(*loaded);
    if (!statics.overridesText.empty())
        statics.settings->ApplyOverrides(statics.overridesText, statics.overridesSource);
    // Registered after the overrides are applied, so that keys which came from them are masked
    // too.
    for (const std::string& secret : statics.settings->secrets()) AnalyticsDebug::AddSecret(secret);

    m_eventsToTrack.Load();
    m_installParameters = UserDataLoader::Load<InstallParameters>(InstallParameters::kUserDataKey);
    AnalyticsDebug::Log(fmt::format("Pending events? {}\nhave install parameters been received? {}",
                                    m_eventsToTrack.count(),
                                    TrueFalse(m_installParameters->haveBeenReceived())));

    CollectTrackers();
    // The three hooks capture this, which is why both Shutdown and the destructor have to clear
    // them. They are live before the session starts; OnEvenTracked holds back what arrives until
    // then.
    AScriptableTracker::onEventTracked = [this](const std::string& name, const AnalyticsData* data,
                                                ETrackingEndpoint endPoint) {
        OnEvenTracked(name, data, endPoint);
    };
    AScriptableTracker::onRevenueTracked = [this](const std::string& itemId, int quantity, float price) {
        TrackRevenue(itemId, quantity, price);
    };
    AScriptableTracker::onAdRevenueTracked = [this](std::optional<double> revenue, const std::string& network,
                                                    const std::string& unit, const std::string& placement,
                                                    ETrackingEndpoint endPoint) {
        OnAdRevenueTracked(revenue, network, unit, placement, endPoint);
    };
    CreateAdapters(customUserId);

    std::string advertisingId;
    if (statics.advertisingIdSource) {
        // A local copy keeps the callable alive while its task runs, even if the stored source is
        // replaced during the wait.
        const AdvertisingIdSource source = statics.advertisingIdSource;
        advertisingId = co_await source();
        // The component may have been destroyed during the wait. Its members must not be touched
        // then, so setup ends here.
        if (!self.Get()) co_return;
    }
    // The id is empty when no source was set.
    m_analyticsTracker->SetIDFA_GAID(advertisingId);

    m_amplitude->Initialize();
    m_firebase->Initialize();
    m_adjust->Initialize(*m_installParameters);
    m_analyticsTracker->StartSession();
    Flush();
    // Set before the trackers' own Initialize runs, so calls that test the flag, such as
    // GetAllUserData, already work from inside it.
    statics.isInitialized = true;
    for (AScriptableTracker* tracker : m_trackers) tracker->Initialize();

    // The task ends only when the install parameters may be sent, although the module already
    // works. A caller that does not want to wait that long can look at isInitialized(). Nothing
    // after the wait uses the module.
    const engine::Task<void> gate = m_installParameters->waitUntilCanBeSent();
    co_await gate;
}

void AnalyticsModule::CollectTrackers() {
    AnalyticsDebug::Log("Getting Trackers");
    m_trackers.clear();
    for (const auto& ref : Statics().settings->trackers) {
        if (!ref) {
            AnalyticsDebug::LogWarning("A tracker of the settings is missing; skipped");
            continue;
        }
        AScriptableTracker* tracker = AScriptableTracker::FromSettings(ref.get());
        // Two settings entries may lead to the same tracker. It is kept once, or it would be asked
        // for its data twice per event.
        if (std::find(m_trackers.begin(), m_trackers.end(), tracker) == m_trackers.end())
            m_trackers.push_back(tracker);
    }
    m_analyticsTracker = nullptr;
    // Searched before sorting, so with several candidates the first in the settings wins, not the
    // one with the lowest execution order.
    for (AScriptableTracker* tracker : m_trackers) {
        if (auto* found = dynamic_cast<AnalyticsModuleTracker*>(tracker)) {
            m_analyticsTracker = found;
            break;
        }
    }
    // The start, pause and quit code uses this tracker without a check, so setup cannot go on
    // without it.
    if (!m_analyticsTracker)
        throw std::runtime_error("The analytics settings list no AnalyticsModuleTracker; analytics stay off");
    // Stable, so trackers of equal order keep the settings' order from run to run.
    std::stable_sort(m_trackers.begin(), m_trackers.end(),
                     [](const AScriptableTracker* a, const AScriptableTracker* b) {
                         return a->executionOrder() < b->executionOrder();
                     });
}

// Gives each service either a working adapter or a disabled one, so that none of the three
// pointers is null afterwards and later code can call them without asking which kind it has.
void AnalyticsModule::CreateAdapters(const std::optional<std::string>& customUserId) {
    const AnalyticsModuleSettings& s = *Statics().settings;
    const bool off = turnedOffByPlayer();
    if (off) AnalyticsDebug::Log("Analytics are turned off on this device: nothing is sent");
    // A service runs only when it is enabled, the player has not opted out and its keys are there.
    // The log line is for missing keys alone, as the opt-out has been reported once above.
    auto keyed = [&](bool enabled, bool hasKeys, const char* service, const char* what) {
        if (!enabled || off) return false;
        if (hasKeys) return true;
        AnalyticsDebug::Log(fmt::format("{} is switched on but has no {}: it stays off", service, what));
        return false;
    };
    if (keyed(s.isAmplitudeEnabled(), !IsBlank(s.amplitudeApiKey), "Amplitude", "API key"))
        m_amplitude = std::make_unique<AmplitudeAdapterEnabled>(s, customUserId, [this] {
            // Passed as a function because the session starts only after the adapters exist, so an
            // id read now would be too early. Without a tracker the answer is -1.
            return m_analyticsTracker ? m_analyticsTracker->sessionId() : int64_t{-1};
        });
    else
        m_amplitude = std::make_unique<AmplitudeAdapterDisabled>();
    // Both values are required; an app id without a secret leaves the service off.
    if (keyed(s.isFirebaseEnabled(), !IsBlank(s.firebaseAppId) && !IsBlank(s.firebaseApiSecret), "Firebase",
              "app id and API secret"))
        m_firebase = std::make_unique<FirebaseAdapterEnabled>(s);
    else
        m_firebase = std::make_unique<FirebaseAdapterDisabled>();
    if (keyed(s.isAdjustEnabled(), !IsBlank(s.adjustAppToken()), "Adjust", "app token"))
        m_adjust = std::make_unique<AdjustAdapterEnabled>(
            s, *m_analyticsTracker,
            [this](const AdjustAttribution& attribution) { OnAdjustAttributionChanged(attribution); });
    else
        m_adjust = std::make_unique<AdjustAdapterDisabled>();
    IAdjustAdapter::DeeplinkHandler& deeplink = m_adjust->DeferredDeeplinkReceived();
    // Adds to a handler that is already set instead of replacing it: the earlier one gets the URL
    // first, then the module's own.
    deeplink = [previous = deeplink, this](const std::string& url) {
        if (previous) previous(url);
        OnAdjustDeferredDeeplinkReceived(url);
    };
}

// --- events -----------------------------------------------------------------------------------

void AnalyticsModule::OnEvenTracked(const std::string& eventName, const AnalyticsData* eventData,
                                    ETrackingEndpoint endPoint) {
    // The event that finds the session open goes first, and the held ones follow in order of
    // arrival: with A and B held, a new C gives C, A, B. Held events get their tracker data now,
    // not as it was when they were reported.
    if (m_analyticsTracker && m_analyticsTracker->hasOpenSession()) {
        TrackEvent(eventName, eventData, endPoint);
        // Taken out first: tracking may bring new events in.
        std::vector<EventCache> held = std::move(m_eventsBeforeSession);
        m_eventsBeforeSession.clear();
        for (const EventCache& cached : held)
            TrackEvent(cached.eventName, cached.eventData ? &*cached.eventData : nullptr, cached.endPoint);
        return;
    }
    // The data is copied because the pointer belongs to the caller and may not outlast this call.
    // Null stays distinct from an empty dictionary.
    m_eventsBeforeSession.push_back(
        {eventName, eventData ? std::optional<AnalyticsData>(*eventData) : std::nullopt, endPoint});
}

void AnalyticsModule::TrackEvent(const std::string& eventName, const AnalyticsData* eventData,
                                 ETrackingEndpoint endPoint) {
    AnalyticsDebug::Log(
        fmt::format("TrackEvent [{}]: {} :: Install Parameters: Have been received? {} :: Can be sent? {}",
                    ToString(endPoint), eventName, TrueFalse(m_installParameters->haveBeenReceived()),
                    TrueFalse(m_installParameters->canBeSent())));
    // The member dictionaries are reused to save allocations, but only by the outermost call. A
    // tracker called below may track an event of its own; that nested call works on these locals
    // and so cannot clear the outer event's half-built data.
    AnalyticsData nestedEventData, nestedUserData;
    AnalyticsData& eventDict = m_trackingDepth == 0 ? m_eventDataDict : nestedEventData;
    AnalyticsData& userDict = m_trackingDepth == 0 ? m_userDataDict : nestedUserData;
    ++m_trackingDepth;
    eventDict.Clear();
    if (eventData)
        for (const auto& [key, value] : *eventData) eventDict.Set(key, value);
    userDict.Clear();
    // Each tracker hears of the event before it is asked for data, so whatever it changes in
    // OnBeforeTrackEvent already shows in what it adds. The caller's own values are in the
    // dictionary by then.
    for (AScriptableTracker* tracker : m_trackers) {
        tracker->OnBeforeTrackEvent(eventName);
        tracker->PopulateExtraEventData(eventName, eventDict);
        tracker->GetUserData().Populate(userDict);
    }
    // While older events wait, a new one joins the queue even if the parameters can be sent by
    // now; going directly it would overtake them. With three queued, it becomes the fourth.
    if (!m_installParameters->canBeSent() || !m_eventsToTrack.empty()) {
        m_eventsToTrack.Enqueue(eventName, &eventDict, &userDict, endPoint);
        m_eventsToTrack.Save();
    } else {
        InternalTrackEvent(eventName, userDict, eventDict, endPoint);
    }
    --m_trackingDepth;
}

void AnalyticsModule::InternalTrackEvent(const std::string& eventName, AnalyticsData& userData,
                                         const AnalyticsData& eventData, ETrackingEndpoint endPoint) {
    std::string text =
        "InternalTrackEvent [" + std::string(ToString(endPoint)) + "]: " + eventName + "\nEventData:\n";
    for (const auto& [key, value] : eventData) text += key + ": " + value.ToText() + "\n";
    AnalyticsDebug::Log(text);
    switch (endPoint) {
        case ETrackingEndpoint::AMPLITUDE:
            // Install parameters are added only here, on the way out. An event that waited in the
            // queue thus carries the values known when it leaves, not those from when it was
            // tracked. Only Amplitude receives user data; the other two get the event data alone.
            m_installParameters->Populate(userData);
            m_amplitude->TrackEvent(eventName, eventData, userData);
            break;
        case ETrackingEndpoint::FIREBASE:
            m_firebase->TrackEvent(eventName, eventData);
            break;
        case ETrackingEndpoint::ADJUST:
            m_adjust->TrackEvent(eventName, eventData);
            break;
    }
}

void AnalyticsModule::TrackPendingEvent() {
    // One event per call spreads a backlog over frames: 30 waiting events need 30 calls. Nothing
    // leaves the queue until the install parameters may be sent.
    if (m_eventsToTrack.empty() || !m_installParameters || !m_installParameters->canBeSent()) return;
    const TrackEventCacheData& entry = m_eventsToTrack.Dequeue();
    const std::string eventName = entry.eventName;
    const ETrackingEndpoint endPoint = entry.endPoint;
    AnalyticsDebug::Log(
        fmt::format("Track Pending Event: {} :: Remaining: {}", eventName, m_eventsToTrack.count()));
    TrackEventCacheData::DoubleArrayToDictionary(entry.m_userDataKeys, entry.m_userDataValues,
                                                 m_userDataDict);
    TrackEventCacheData::DoubleArrayToDictionary(entry.m_eventDataKeys, entry.m_eventDataValues,
                                                 m_eventDataDict);
    // The queue without this event is written first: the adapter's commit then takes both at once,
    // so a crash can neither send the event twice nor lose it.
    m_eventsToTrack.Write();
    // The member dictionaries are in use during the send. The raised depth makes an event tracked
    // from inside it use its own.
    ++m_trackingDepth;
    InternalTrackEvent(eventName, m_userDataDict, m_eventDataDict, endPoint);
    --m_trackingDepth;
    // Saved here too, so the shorter queue is stored whatever the adapter did with the event.
    m_eventsToTrack.Save();
}

void AnalyticsModule::TrackRevenue(const std::string& itemId, int quantity, float priceInUsd) {
    AnalyticsDebug::Log(fmt::format("TrackRevenue [{}]:\nQuantity: {}\nPrice in USD: {}", itemId, quantity,
                                    static_cast<double>(priceInUsd)));
    // Revenue goes straight to the adapter, past both the session hold and the install queue that
    // events pass through.
    if (m_amplitude) m_amplitude->TrackRevenue(itemId, quantity, priceInUsd);
}

void AnalyticsModule::OnAdRevenueTracked(std::optional<double> revenue, const std::string& network,
                                         const std::string& unit, const std::string& placement,
                                         ETrackingEndpoint endPoint) {
    switch (endPoint) {
        case ETrackingEndpoint::AMPLITUDE:
            AnalyticsDebug::LogError("Amplitude ad revenue tracking is not supported.");
            break;
        case ETrackingEndpoint::FIREBASE:
            AnalyticsDebug::LogError("Firebase ad revenue tracking is not supported.");
            break;
        case ETrackingEndpoint::ADJUST:
            // A revenue that is not known is passed on as 0.
            if (m_adjust) m_adjust->TrackAdRevenue(revenue.value_or(0.0), network, unit, placement);
            break;
    }
}

void AnalyticsModule::OnAdjustAttributionChanged(const AdjustAttribution& attribution) {
    // The tracker is told before the attribution is stored, so at that moment the parameters still
    // hold their earlier values. The flush afterwards covers the changes of both.
    if (m_analyticsTracker) m_analyticsTracker->OnInstallParametersReceived();
    m_installParameters->UpdateWithAdjustAttribution(attribution);
    Flush();
}

void AnalyticsModule::OnAdjustDeferredDeeplinkReceived(const std::string& url) {
    // The callback is copied before the call, so a handler may replace the stored one while it
    // runs.
    if (const DeeplinkCallback callback = Statics().deferredDeeplinkReceived) callback(url);
}

// --- frame, pause, quit -----------------------------------------------------------------------

void AnalyticsModule::Update() {
    // Frames that pass while setup is still waiting do not count as time in the game.
    if (Statics().isInitialized && m_analyticsTracker)
        m_analyticsTracker->UpdateTimeSpentInGame(engine::Time::deltaTime());
}

void AnalyticsModule::LateUpdate() {
    // Runs before the adapters' updates, so an event handed over here can go out in the same
    // frame.
    TrackPendingEvent();
    if (m_amplitude) m_amplitude->Update();
    if (m_firebase) m_firebase->Update();
    if (m_adjust) m_adjust->Update();
}

void AnalyticsModule::UploadEverywhere() {
    // No null checks are needed: both callers test isInitialized first, and that is set only after
    // CreateAdapters has filled the three pointers.
    m_amplitude->UploadEvents();
    m_firebase->UploadEvents();
    m_adjust->UploadEvents();
}

void AnalyticsModule::OnApplicationPause(bool paused) {
    // A repeated report of the same state is ignored, so a session is not paused or resumed twice
    // in a row.
    if (!Statics().isInitialized || paused == m_isApplicationPaused) return;
    m_isApplicationPaused = paused;
    // While a tracker holds an active interruption token, the session is neither paused nor
    // resumed and nothing is uploaded; the trackers are still told.
    const bool controlled =
        std::any_of(m_trackers.begin(), m_trackers.end(),
                    [](const AScriptableTracker* tracker) { return tracker->interruptionToken().isActive; });
    AnalyticsDebug::Log(fmt::format("{}({}): {} = {}", "OnApplicationPause", TrueFalse(paused),
                                    "isControlledInterruption", TrueFalse(controlled)));
    // The two directions mirror each other. On return the session resumes before the trackers hear
    // of it; on leaving they hear first and the session pauses after. Events they track in either
    // callback thus fall on the running side, and the upload comes last to include them.
    if (!controlled && !paused) m_analyticsTracker->ResumeSession();
    for (AScriptableTracker* tracker : m_trackers) tracker->OnApplicationPause(paused);
    if (!controlled && paused) {
        m_analyticsTracker->PauseSession();
        UploadEverywhere();
    }
    // A paused application may be killed without another word.
    Flush();
}

void AnalyticsModule::OnApplicationQuit() {
    if (!Statics().isInitialized) return;
    // The tracker goes before the upload, so what it records on quitting can still be part of it.
    m_analyticsTracker->OnApplicationQuit();
    UploadEverywhere();
    Flush();
}

// --- inspection -------------------------------------------------------------------------------

size_t AnalyticsModule::heldBeforeSessionCount(ETrackingEndpoint endPoint) const {
    // An event can wait in three places in turn: here until a session opens, then in the saved
    // queue, then in its service's outbox. This count and the two below show one stage each.
    return static_cast<size_t>(std::count_if(m_eventsBeforeSession.begin(), m_eventsBeforeSession.end(),
                                             [&](const EventCache& e) { return e.endPoint == endPoint; }));
}

size_t AnalyticsModule::queuedCount(ETrackingEndpoint endPoint) const {
    return static_cast<size_t>(std::count_if(m_eventsToTrack.data().begin(), m_eventsToTrack.data().end(),
                                             [&](const auto& e) { return e->endPoint == endPoint; }));
}

size_t AnalyticsModule::outboxCount(ETrackingEndpoint endPoint) const {
    // Stays null for an unknown endpoint, before the adapters exist and when an adapter has no
    // outbox; each of these counts as 0.
    const AnalyticsOutbox* outbox = nullptr;
    if (endPoint == ETrackingEndpoint::AMPLITUDE && m_amplitude) outbox = m_amplitude->outbox();
    if (endPoint == ETrackingEndpoint::FIREBASE && m_firebase) outbox = m_firebase->outbox();
    if (endPoint == ETrackingEndpoint::ADJUST && m_adjust) outbox = m_adjust->outbox();
    return outbox ? outbox->size() : 0;
}

bool AnalyticsModule::sessionGateOpen() const {
    return m_analyticsTracker && m_analyticsTracker->hasOpenSession();
}

bool AnalyticsModule::installGateOpen() const {
    // Also false before the parameters have been loaded.
    return m_installParameters && m_installParameters->canBeSent();
}

}  // namespace Brisk::Analytics
