/*
 * Builds and owns the module's single holder: the settings, the two consent areas and the
 * advertising identifier for the running platform. Each accessor goes through holder(), which
 * builds everything on the first call and returns the same objects until Shutdown. The platform
 * bridges live in a separate static, so they can be set before the holder exists.
 */
#include "modules/user_consent/UserConsentModule.h"

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/ResourceCache.h"
#include "modules/user_consent/GAID.h"
#include "modules/user_consent/IDFA.h"
#include "modules/user_consent/LegalTerms.h"
#include "modules/user_consent/PersonalizedAds.h"
#include "modules/user_consent/UnsupportedAdId.h"
#include "modules/user_consent/UserConsentDebug.h"
#include "modules/user_consent/UserConsentSettings.h"

namespace Brisk::UserConsent {
namespace {

struct Bridges {
    std::shared_ptr<IGaidBridge> gaid;
    std::shared_ptr<ITrackingAuthorizationBridge> trackingAuthorization;
};

Bridges& PlatformBridges() {
    static Bridges bridges;
    return bridges;
}

// Picks by the platform's name; any name other than these two gets UnsupportedAdId. A bridge that
// was not set is passed on as null, which both GAID and IDFA accept.
std::unique_ptr<AAdvertisingIdentifier> MakeAdvertisingIdentifier() {
    const std::string& platform = engine::Application::Facts().platform;
    if (platform == "Android") return std::make_unique<GAID>(PlatformBridges().gaid);
    if (platform == "IPhonePlayer") return std::make_unique<IDFA>(PlatformBridges().trackingAuthorization);
    return std::make_unique<UnsupportedAdId>();
}

}  // namespace

struct UserConsentModule::Holder {
    // Kept alive with the holder; a missing asset gives empty settings, so asking fails later
    // with a clear error instead of now.
    std::shared_ptr<const UserConsentSettings> settings;
    // Declared after settings, so the areas, which were constructed from a reference to them, are
    // destroyed first.
    std::unique_ptr<LegalTerms> legalTerms;
    std::unique_ptr<PersonalizedAds> personalizedAds;
    std::unique_ptr<AAdvertisingIdentifier> advertisingIdentifier;
};

std::unique_ptr<UserConsentModule::Holder>& UserConsentModule::slot() {
    static std::unique_ptr<Holder> holder;
    return holder;
}

UserConsentModule::Holder& UserConsentModule::holder() {
    std::unique_ptr<Holder>& held = slot();
    if (held) return *held;
    // Built aside and published last: if a step throws, the slot stays empty and the next call
    // starts over. Until then exists() is false, and an accessor called from one of these
    // constructors would start a second build.
    auto made = std::make_unique<Holder>();
    made->settings = engine::Resources::Load<UserConsentSettings>(UserConsentSettings::kResourcePath);
    if (!made->settings) {
        engine::Log::Error(std::string(UserConsentDebug::kPrefix) + "No settings at '" +
                           UserConsentSettings::kResourcePath + "': the consent popups cannot be shown");
        // The areas need a settings object to refer to, so an empty one replaces the missing
        // asset.
        made->settings = std::make_shared<UserConsentSettings>();
    }
    made->legalTerms = std::make_unique<LegalTerms>(*made->settings);
    made->personalizedAds = std::make_unique<PersonalizedAds>(*made->settings);
    made->advertisingIdentifier = MakeAdvertisingIdentifier();
    held = std::move(made);
    return *held;
}

LegalTerms& UserConsentModule::legalTerms() {
    return *holder().legalTerms;
}

PersonalizedAds& UserConsentModule::personalizedAds() {
    return *holder().personalizedAds;
}

AAdvertisingIdentifier& UserConsentModule::advertisingIdentifier() {
    return *holder().advertisingIdentifier;
}

const UserConsentSettings& UserConsentModule::settings() {
    return *holder().settings;
}

void UserConsentModule::Initialize() {
    holder();
}

// Looks at the slot directly, because holder() would create what is being tested for.
bool UserConsentModule::exists() {
    return slot() != nullptr;
}

// The bridge is copied into the identifier when the holder is built, so setting one later does not
// change an existing identifier.
void UserConsentModule::SetGaidBridge(std::shared_ptr<IGaidBridge> bridge) {
    PlatformBridges().gaid = std::move(bridge);
}

void UserConsentModule::SetTrackingAuthorizationBridge(std::shared_ptr<ITrackingAuthorizationBridge> bridge) {
    PlatformBridges().trackingAuthorization = std::move(bridge);
}

void UserConsentModule::Shutdown() {
    // References handed out by the accessors dangle from here on. A later accessor call builds a
    // new holder, with null bridges unless they are set again.
    slot().reset();
    PlatformBridges() = Bridges();
}

}  // namespace Brisk::UserConsent
