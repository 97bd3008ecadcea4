/*
 * Registers the module's settings and tracker as assets and its popup as a component. Each gets a
 * fixed string name, which has to stay in step with data that uses it.
 */
#include "modules/user_consent/UserConsentTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "modules/user_consent/UserConsentPopup.h"
#include "modules/user_consent/UserConsentSettings.h"
#include "modules/user_consent/UserConsentTracker.h"

namespace Brisk::UserConsent {

void RegisterUserConsentTypes() {
    engine::TypeRegistry::RegisterAsset<UserConsentSettings>("UserConsentSettings");
    engine::TypeRegistry::RegisterAsset<UserConsentTracker>("UserConsentTracker");
    engine::TypeRegistry::RegisterComponent<UserConsentPopup>("UserConsentPopup");
}

}  // namespace Brisk::UserConsent
