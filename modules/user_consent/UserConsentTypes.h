#pragma once
// Registers the consent module's types by name: its settings, its tracker and the popup component.
namespace Brisk::UserConsent {

void RegisterUserConsentTypes();

}  // namespace Brisk::UserConsent
