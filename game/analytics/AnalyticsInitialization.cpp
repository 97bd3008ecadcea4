/*
 * Runs the consent and analytics start-up as one coroutine on an object that survives scene loads.
 * Start hands Run to the engine, and each co_await suspends it until a popup, a permission request
 * or the module is done, so the order of the statements is the order the player meets them. If the
 * legal terms are not accepted, the routine ends before it initializes either module.
 */
#include "game/analytics/AnalyticsInitialization.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "modules/analytics/AnalyticsModule.h"
#include "modules/user_consent/AAdvertisingIdentifier.h"
#include "modules/user_consent/LegalTerms.h"
#include "modules/user_consent/PersonalizedAds.h"
#include "modules/user_consent/UserConsentModule.h"

namespace Game {

using Brisk::Analytics::AnalyticsModule;
using Brisk::UserConsent::UserConsentModule;

AnalyticsInitialization* AnalyticsInitialization::Create() {
    engine::GameObject* host = engine::GameObject::Create(kObjectName);
    engine::GameObject::DontDestroyOnLoad(host);
    return host->AddComponent<AnalyticsInitialization>();
}

void AnalyticsInitialization::Start() {
    StartRoutine(Run());
}

engine::Routine AnalyticsInitialization::Run() {
    engine::Log::Info("[AnalyticsInitialization] Initializing...");
    co_await engine::Delay(500);

    // A first start asks before anything personal is sent; an earlier acceptance shows nothing.
    Brisk::UserConsent::LegalTerms& legalTerms = UserConsentModule::legalTerms();
    if (!legalTerms.consent()) {
        engine::Log::Info("[AnalyticsInitialization] Waiting for the legal terms to be accepted");
        co_await legalTerms.ShowPopupAsync();
        // The end of the popup does not by itself mean acceptance, so the consent is read again
        // and decides whether to go on.
        if (!legalTerms.consent()) {
            engine::Log::Warning(
                "[AnalyticsInitialization] The legal terms were not accepted: analytics stay off");
            co_return;
        }
    }

    co_await UserConsentModule::advertisingIdentifier().RequestTrackingAuthorizationAsync();
    UserConsentModule::Initialize();
    // Set before Initialize so that the source is in place when the module starts. The lambda asks
    // for the identifier on each call instead of capturing one now.
    AnalyticsModule::SetAdvertisingIdSource(
        [] { return UserConsentModule::advertisingIdentifier().GetAsync(); });
    // Held rather than awaited here, so the question below can be shown while initialization is
    // still running.
    engine::Task<void> initialization = AnalyticsModule::Initialize(std::nullopt);

    // The question's own events need the module's session, not its install parameters.
    Brisk::UserConsent::PersonalizedAds& personalizedAds = UserConsentModule::personalizedAds();
    if (!personalizedAds.hasStoredAnswer()) {
        // The isDone test ends the wait when initialization finishes without the module becoming
        // initialized; otherwise the routine would stay here. Capturing by reference works because
        // the task lives in this coroutine's frame across the suspension.
        co_await engine::WaitUntil(
            [&initialization] { return AnalyticsModule::isInitialized() || initialization.isDone(); });
        co_await personalizedAds.ShowPopupAsync();
    }
    co_await initialization;
    engine::Log::Info("[AnalyticsInitialization] Initialization finished.");
    engine::Object::Destroy(&gameObject());
}

}  // namespace Game
