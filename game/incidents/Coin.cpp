/*
 * Runs a coin from its hidden start to its removal. Init hides it, LateUpdate reveals it after the
 * delay, and then a tap or a direct Collect pays it, or its lifetime runs out. Both endings set
 * m_isCollected and go through Vanish, which starts the countdown in m_destroyIn that LateUpdate
 * finishes.
 */
#include "game/incidents/Coin.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Template.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/core/Services.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/Currency.h"
#include "game/feedback/GameplayIndicator.h"
#include "game/feedback/WorldSpaceTextMessagePopup.h"
#include "game/incidents/FeedbackEffect.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/IncidentStats.h"

namespace Game {

namespace {
constexpr float kMessageHeight = 0.6f;
constexpr float kEffectLifetime = 3.0f;
}  // namespace

void Coin::Reflect(engine::TypeBuilder<Coin>& t) {
    t.Field("m_animation", &Coin::m_animation)
        .Field("m_onCollectedEffect", &Coin::m_onCollectedEffect)
        .Field("m_messagePrefab", &Coin::m_messagePrefab)
        .Field("m_messageDelay", &Coin::m_messageDelay)
        .Field("m_onCollectedFeedbacks", &Coin::m_onCollectedFeedbacks)
        .Field("m_maxLifetime", &Coin::m_maxLifetime)
        .Method("OnCoinClicked", &Coin::OnCoinClicked)
        .Method("Collect", &Coin::Collect);
}

void Coin::Awake() {
    ObjectTrackerExtensions::Track<Coin>(this);
    m_lifetimePassed = 0;
    m_isCollected = false;
    m_isSpawnDelayed = false;
}

std::string Coin::MessageFor(float value) {
    return "<sprite name=\"Coin\"> " + BigNumbers::FormatCurrency(value, true);
}

void Coin::Init(float moneyValue, float spawnDelay) {
    // Init has to follow Awake, which clears this flag. Even with a delay of 0 the coin stays
    // hidden until its next LateUpdate.
    m_isSpawnDelayed = true;
    m_moneyValue = moneyValue;
    m_spawnDelayLeft = spawnDelay;
    if (GameplayIndicator* indicator = m_animation.Get()) indicator->SetCurrentState(false);
}

void Coin::OnCoinClicked() {
    if (m_isSpawnDelayed || m_isCollected) return;
    Collect();
}

void Coin::Collect() {
    // Unlike a tap, Collect also works during the spawn delay. The flag is set before anything is
    // paid, so a second call does nothing.
    if (m_isCollected || !IsAlive()) return;
    m_isCollected = true;
    m_isSpawnDelayed = false;
    IncidentStats& stats = IncidentStats::Current();
    ++stats.coinsCollected;
    // A coin worth 0 still counts as collected and shows its text. The money total grows only when
    // the currency service was there to take the amount.
    if (m_moneyValue > 0) {
        if (Currency* currency = Services::Get<Currency>()) {
            currency->AddMoneyFixedAmount(m_moneyValue);
            stats.coinMoney += m_moneyValue;
        }
    }
    if (engine::Transform* effect = m_onCollectedEffect.Get()) {
        // The effect outlives the coin: it plays on where the coin was.
        effect->SetParent(transform().parent(), true);
        effect->gameObject().SetActive(true);
        IncidentHelpers::DestroyLater(effect->gameObject(), kEffectLifetime);
    }
    if (FeedbackEffect* feedback = m_onCollectedFeedbacks.Get()) feedback->Play();
    // The text rises in the world on its own, so it stays when a car carrying the coin goes.
    if (engine::GameObject* made = engine::Instantiate(m_messagePrefab, nullptr)) {
        if (auto* message = made->GetComponent<WorldSpaceTextMessagePopup>())
            message->Show(transform().position() + engine::Vec3(0, kMessageHeight, 0),
                          MessageFor(m_moneyValue), m_messageDelay);
        else
            engine::Object::Destroy(made);
    }
    Vanish();
}

void Coin::Vanish() {
    GameplayIndicator* indicator = m_animation.Get();
    if (indicator) indicator->AnimateToState(false);
    // Without an indicator, or with one that needs no time, the coin is destroyed at once.
    // Otherwise it stays for the animation: 0.5 seconds at 0.1 per frame is about five frames.
    m_destroyIn = indicator ? indicator->disappearanceDuration() : 0.0f;
    if (m_destroyIn <= 0) engine::Object::Destroy(&gameObject());
}

void Coin::LateUpdate() {
    const float dt = engine::Engine::Get().deltaTime();
    // The starting value of -1 means the coin isn't vanishing. Once it is, the spawn delay and
    // lifetime below no longer matter.
    if (m_destroyIn >= 0) {
        m_destroyIn -= dt;
        if (m_destroyIn <= 0) engine::Object::Destroy(&gameObject());
        return;
    }
    if (m_isSpawnDelayed) {
        m_spawnDelayLeft -= dt;
        if (m_spawnDelayLeft <= 0) {
            m_isSpawnDelayed = false;
            if (GameplayIndicator* indicator = m_animation.Get()) indicator->AnimateToState(true);
        }
    }
    // A negative limit means the coin doesn't expire.
    if (m_maxLifetime < 0) return;
    // The spawn delay counts towards the lifetime: with a limit of 10 seconds and a delay of 2,
    // the coin can be tapped for about 8.
    m_lifetimePassed += dt;
    if (!m_isCollected && m_lifetimePassed >= m_maxLifetime) {
        m_isCollected = true;  // expired: nothing is paid
        ++IncidentStats::Current().coinsExpired;
        Vanish();
    }
}

}  // namespace Game
