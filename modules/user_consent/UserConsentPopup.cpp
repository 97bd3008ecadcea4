/*
 * Turns bound button methods and the back key into a Close call, and decides on enabling whether
 * the popup's own event system should run.
 */
#include "modules/user_consent/UserConsentPopup.h"

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"

namespace Brisk::UserConsent {

void UserConsentPopup::Reflect(engine::TypeBuilder<UserConsentPopup>& t) {
    // Data refers to the fields and button methods by these strings, so renaming one breaks
    // existing bindings.
    t.Field("m_backKeyAnswer", &UserConsentPopup::m_backKeyAnswer)
        .Field("m_eventSystem", &UserConsentPopup::m_eventSystem)
        .Method("Accept", &UserConsentPopup::Accept)
        .Method("Deny", &UserConsentPopup::Deny)
        .Method("Cancel", &UserConsentPopup::Cancel);
}

void UserConsentPopup::OnEnable() {
    engine::EventSystem* own = m_eventSystem.Get();
    if (!own) return;
    // Two systems would each deliver the same tap.
    engine::EventSystem* current = engine::EventSystem::current();
    // The popup's own system may already be the current one; it then stays on.
    own->SetEnabled(current == nullptr || current == own);
}

void UserConsentPopup::Update() {
    // None is -1 and has no EConsent value, so it must leave before the cast; the others share
    // their numbers, such as CANCEL = 2.
    if (isClosed() || m_backKeyAnswer == BackKeyAnswer::None) return;
    if (engine::Engine::Get().input().GetKeyDown(engine::KeyCode::Escape))
        Close(static_cast<EConsent>(static_cast<int32_t>(m_backKeyAnswer)));
}

}  // namespace Brisk::UserConsent
