#pragma once
// The consent module's settings asset ("User Consent/Settings"): the overlay canvas and the two
// popup templates, the iOS tracking-dialog text, and the module's analytics tracker.
#include <memory>
#include <string>

#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Brisk::UserConsent {

class UserConsentTracker;

class UserConsentSettings final : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "User Consent/Settings";
    static constexpr const char* kDisplayName = "User Consent";

    UserConsentSettings();
    ~UserConsentSettings() override;

    const engine::TemplateRef& canvas() const { return m_canvas; }
    const engine::TemplateRef& legalTermsPopup() const { return m_legalTermsPopup; }
    const engine::TemplateRef& personalizedAdsPopup() const { return m_personalizedAdsPopup; }
    const std::string& nsUserTrackingUsageDescription() const { return m_nsUserTrackingUsageDescription; }
    // The asset's tracker, or a fresh one made the first time when it holds none.
    UserConsentTracker& tracker() const;

    bool forceLegalTermsPopup = false;  // only in debug tools; not read at run time

    static void Reflect(engine::TypeBuilder<UserConsentSettings>& t);

private:
    engine::TemplateRef m_canvas;
    engine::TemplateRef m_legalTermsPopup;
    engine::TemplateRef m_personalizedAdsPopup;
    std::string m_nsUserTrackingUsageDescription =
        "This allows the developer and its partners to provide you with a more personalized ad and user "
        "experience";
    engine::AssetRef<UserConsentTracker> m_tracker;
    mutable std::unique_ptr<UserConsentTracker> m_madeTracker;
};

}  // namespace Brisk::UserConsent
