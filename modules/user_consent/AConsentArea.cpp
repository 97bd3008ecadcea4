/*
 * Keeps one consent answer in the preference store with a cached copy, and runs the popup that
 * asks for it. ShowPopupWithResult raises onOpen, builds a canvas and popup from templates,
 * suspends until the popup closes, stores the answer, removes the canvas and raises onClose. The
 * area may be destroyed during that wait, so the coroutine checks a shared flag before it touches
 * any member again.
 */
#include "modules/user_consent/AConsentArea.h"

#include <fmt/format.h>

#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Template.h"
#include "modules/user_consent/AUserConsentPopup.h"
#include "modules/user_consent/UserConsentDebug.h"
#include "modules/user_consent/UserConsentSettings.h"

namespace Brisk::UserConsent {

// Settings and tracker are kept as references, so both must outlive the area.
AConsentArea::AConsentArea(const UserConsentSettings& settings, engine::TemplateRef popup)
    : settings(settings), tracker(settings.tracker()), m_popup(std::move(popup)) {}

bool AConsentArea::consent() {
    if (!m_cachedConsent) {
        const int stored =
            engine::Engine::Get().preferences().GetInt(preferenceKey(), defaultConsent() ? 1 : 0);
        // Only a stored 1 means consent; any other number reads as refusal. A default used here is
        // cached but not written, so hasStoredAnswer stays false.
        m_cachedConsent = stored == 1;
    }
    return *m_cachedConsent;
}

void AConsentArea::SetConsent(bool consent) {
    engine::Engine::Get().preferences().SetInt(preferenceKey(), consent ? 1 : 0);
    m_cachedConsent = consent;
}

bool AConsentArea::hasStoredAnswer() const {
    return engine::Engine::Get().preferences().HasKey(preferenceKey());
}

void AConsentArea::Raise(const std::vector<Callback>& callbacks) {
    // A callback may add or remove entries in the list it was called from; iterating over a copy
    // keeps the loop valid.
    const std::vector<Callback> snapshot = callbacks;
    for (const Callback& callback : snapshot)
        if (callback) callback();
}

engine::Task<void> AConsentArea::ShowPopupAsync() {
    co_await ShowPopupWithResult();
}

engine::Task<EConsent> AConsentArea::ShowPopupWithResult() {
    UserConsentDebug::Log(std::string(logName()) + " shown");
    Raise(onOpen);
    if (!settings.canvas() || !m_popup)
        throw std::runtime_error(
            fmt::format("{}: the consent canvas or popup template is missing", logName()));
    engine::GameObject* canvas = settings.canvas().value->Instantiate(nullptr);
    if (!canvas)
        throw std::runtime_error(fmt::format("{}: the consent canvas template has no object", logName()));
    canvas->SetName("User Consent Canvas");
    // Scene loads must not take the question away while it waits for its answer.
    engine::GameObject::DontDestroyOnLoad(canvas);
    // Held as a reference that can be checked later, because the canvas may be gone by the time
    // the wait ends.
    const engine::Ref<engine::GameObject> canvasRef(canvas);
    engine::GameObject* popupObject = m_popup.value->Instantiate(&canvas->transform());
    AUserConsentPopup* popup = popupObject ? popupObject->GetComponent<AUserConsentPopup>() : nullptr;
    if (!popup) {
        // The canvas was just exempted from removal on scene loads, so it has to be destroyed here
        // before the failure leaves the method.
        engine::Object::Destroy(canvas);
        throw std::runtime_error(
            fmt::format("{}: the popup template has no consent popup at its root", logName()));
    }
    m_showing = true;
    // The coroutine's own share of the flag, readable even after the area and its m_alive are
    // gone.
    const std::shared_ptr<bool> alive = m_alive;
    const EConsent answer = co_await popup->WaitUntilClosed();
    if (!*alive) co_return answer;
    m_showing = false;
    // CANCEL matches neither test and stores nothing. The answer is saved before onClose is
    // raised, so callbacks that read consent() see the new value.
    if (answer == EConsent::DENY) SetConsent(false);
    if (answer == EConsent::ACCEPT) SetConsent(true);
    UserConsentDebug::Log(fmt::format("{} button pressed: {}", logName(), ToString(answer)));
    // Inside this statement, alive is the canvas object and hides the flag of the same name.
    if (engine::GameObject* alive = canvasRef.Get()) engine::Object::Destroy(alive);
    Raise(onClose);
    co_return answer;
}

}  // namespace Brisk::UserConsent
