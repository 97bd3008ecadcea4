#pragma once
// The consent module's holder, made on first use: the two questions and the platform's advertising
// identifier (GAID on Android and IDFA on iOS through their platform bridges, UnsupportedAdId on
// the desktop, which has none).
#include <memory>

namespace Brisk::UserConsent {

class AAdvertisingIdentifier;
class IGaidBridge;
class ITrackingAuthorizationBridge;
class LegalTerms;
class PersonalizedAds;
class UserConsentSettings;

class UserConsentModule {
public:
    static LegalTerms& legalTerms();
    static PersonalizedAds& personalizedAds();
    static AAdvertisingIdentifier& advertisingIdentifier();
    static const UserConsentSettings& settings();
    // Makes the holder exist; nothing else.
    static void Initialize();
    // Whether the holder was made already (its settings are read on first use).
    static bool exists();

    // The platform bridges, set before first use by a platform's start-up (or a test).
    static void SetGaidBridge(std::shared_ptr<IGaidBridge> bridge);
    static void SetTrackingAuthorizationBridge(std::shared_ptr<ITrackingAuthorizationBridge> bridge);
    // Forgets the holder and the bridges (the end of the process, or of a test).
    static void Shutdown();

private:
    struct Holder;
    static Holder& holder();
    static std::unique_ptr<Holder>& slot();
};

}  // namespace Brisk::UserConsent
