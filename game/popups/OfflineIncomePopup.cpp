/*
 * Pays the waiting income once and then shows it off. Start hooks the shell and the event bus,
 * OnCollectPressed moves the amount into Currency and hides the shell, and the shell's
 * onDisappeared leads to OnDisappeared, which spawns the effects and closes the scene.
 * m_alreadyCollected guards the payment and m_closing the closing, so neither runs twice. m_paid
 * carries the amount from the payment to the message shown later.
 */
#include "game/popups/OfflineIncomePopup.h"

#include <climits>
#include <cmath>

#include "engine/animation/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleEmitter.h"
#include "game/city/CityServices.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/Currency.h"
#include "game/persistence/IStorage.h"
#include "game/scenes/SimplePopup.h"

namespace Game {
namespace {

constexpr float kEffectsLifetimeSeconds = 3.0f;
constexpr float kEffectsDistance = 5.0f;
// The collect effect is a burst: its emitters spawn this many at once.
constexpr int kCoinsBurst = 40;

}  // namespace

void OfflineIncomePopup::Reflect(engine::TypeBuilder<OfflineIncomePopup>& t) {
    t.Field("m_popup", &OfflineIncomePopup::m_popup)
        .Field("m_moneyValueText", &OfflineIncomePopup::m_moneyValueText)
        .Field("m_coinsCollectedMessagePrefab", &OfflineIncomePopup::m_coinsCollectedMessagePrefab)
        .Field("m_coinsCollectedEffectPrefab", &OfflineIncomePopup::m_coinsCollectedEffectPrefab)
        .Field("m_messageDelay", &OfflineIncomePopup::m_messageDelay)
        .Method("OnCollectPressed", &OfflineIncomePopup::OnCollectPressed);
}

int OfflineIncomePopup::CoinsToPay(float moneyToGive) {
    // NaN has to be caught here, since it fails every comparison below and converting it to int is
    // undefined.
    if (std::isnan(moneyToGive) || moneyToGive <= 0.0f) return 0;
    // nearbyint rounds in the default mode: to nearest, halves to even.
    const double rounded = std::nearbyint(static_cast<double>(moneyToGive));
    // The bound is checked in double, before the cast, because converting an out-of-range value to
    // int is undefined. Examples: 0.4 gives 0, 2.5 gives 2, 3.5 gives 4, and 3e9 gives 2147483647.
    return rounded >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(rounded);
}

std::string OfflineIncomePopup::MoneyText(float amount) {
    return "<sprite name=\"Coin\"> " + BigNumbers::FormatCurrency(amount, true);
}

float OfflineIncomePopup::AmountToPay() {
    const OfflineIncomePopupSettings& s = settings();
    // What waits in the record now: a second absence while the popup was open adds to it, and a
    // popup opened for income that was collected meanwhile pays nothing again.
    if (s.resetOfflineIncomeAfterwards)
        if (const PlayerProgress* progress = CityServices::Progress()) return progress->offlineIncomeMoney;
    // Used when the popup does not reset the record, or when there is no saved progress to read.
    return s.moneyToGive;
}

void OfflineIncomePopup::Start() {
    settings();  // a scene loaded outside the scene manager warns once here and uses the defaults
    if (SimplePopup* popup = m_popup.Get())
        popup->onDisappeared.AddListener([handle = engine::Ref<OfflineIncomePopup>(this)] {
            // A handle is captured, so the event is ignored once this popup is gone.
            if (OfflineIncomePopup* self = handle.Get()) self->OnDisappeared();
        });
    else
        engine::Log::Error("[OfflineIncome] the popup shell is missing; collecting closes at once");
    if (engine::Text* text = m_moneyValueText.Get()) text->SetText(MoneyText(settings().moneyToGive));
    // More income while it is open shows here, and is paid with the rest.
    if (IEventBus* bus = CityServices::Bus())
        m_onMoreIncome = bus->Subscribe<OnOfflineIncomeReceived>([this](const OnOfflineIncomeReceived&) {
            // After collecting, the text keeps its last amount, because income arriving now is not
            // part of this payment.
            if (m_alreadyCollected) return;
            if (engine::Text* text = m_moneyValueText.Get()) text->SetText(MoneyText(AmountToPay()));
        });
}

void OfflineIncomePopup::OnDestroy() {
    // The subscription's callback captures a raw this, so it must be dropped before the object
    // goes away.
    if (m_onMoreIncome) m_onMoreIncome->Unsubscribe();
    m_onMoreIncome.reset();
}

void OfflineIncomePopup::OnCollectPressed() {
    if (m_alreadyCollected) return;
    // Set before any money moves, so a second tap during the hide animation pays nothing.
    m_alreadyCollected = true;
    const OfflineIncomePopupSettings& s = settings();
    // Must be read before the record is cleared below; otherwise AmountToPay would return 0.
    m_paid = AmountToPay();
    // This case is only logged. CoinsToPay turns a negative amount or NaN into 0, and the popup
    // still hides and closes.
    if (m_paid < 0.0f || std::isnan(m_paid))
        engine::Log::Error("[OfflineIncome] the amount to give is not a positive number; nothing is paid");
    if (s.resetOfflineIncomeAfterwards)
        if (PlayerProgress* progress = CityServices::Progress()) progress->offlineIncomeMoney = 0.0f;
    if (Currency* currency = Services::Get<Currency>()) {
        // Commits the cleared offline income together with the money.
        currency->AddMoneyFixedAmount(static_cast<float>(CoinsToPay(m_paid)));
    } else {
        if (isPopup())
            engine::Log::Error("[OfflineIncome] Can't reward coins because can't find currency manager!");
        // With no Currency there is no payment to carry the commit, so the cleared income is
        // committed here.
        if (IStorage* storage = Services::Get<IStorage>(); storage && s.resetOfflineIncomeAfterwards)
            storage->Commit<PlayerProgress>();
    }
    // Normally the shell's onDisappeared finishes the job after hiding. Without a shell that event
    // cannot come, so the last step is called directly.
    if (SimplePopup* popup = m_popup.Get())
        popup->Hide();
    else
        OnDisappeared();
}

void OfflineIncomePopup::OnDisappeared() {
    if (m_closing) return;
    m_closing = true;
    ShowCollectedEffects();
    Close();
}

void OfflineIncomePopup::ShowCollectedEffects() const {
    const engine::Camera* camera = engine::Camera::main();
    // The effects need a viewpoint; without a camera they are skipped and the scene still closes.
    if (!camera) return;
    const engine::Transform& eye = camera->transform();
    // Created in the active scene, so it outlives this popup's scene.
    engine::GameObject* effects = engine::GameObject::Create(kEffectsObjectName);
    // Placed once, 5 units ahead of the camera, and not parented to it, so it stays put if the
    // camera moves.
    effects->transform().SetPosition(eye.position() + eye.forward() * kEffectsDistance);
    if (m_coinsCollectedEffectPrefab)
        if (engine::GameObject* effect =
                engine::Instantiate(m_coinsCollectedEffectPrefab, &effects->transform())) {
            std::vector<engine::ParticleEmitter*> emitters;
            effect->GetComponentsInChildren(emitters);
            for (engine::ParticleEmitter* emitter : emitters) emitter->Emit(kCoinsBurst);
        }
    engine::TweenManager* tweens = engine::TweenManager::Current();
    // The delayed call below is what removes the object, so without a tween manager it is
    // destroyed at once instead of being left in the scene.
    if (!tweens) {
        engine::Object::Destroy(effects);
        return;
    }
    // By the time the delayed calls run, this popup has closed. They therefore carry the handle,
    // the prefab and the finished text by value and never touch this.
    const engine::Ref<engine::GameObject> handle(effects);
    if (m_coinsCollectedMessagePrefab)
        tweens
            ->DelayedCall(
                m_messageDelay,
                [handle, prefab = m_coinsCollectedMessagePrefab, text = MoneyText(m_paid)] {
                    engine::GameObject* parent = handle.Get();
                    if (!parent) return;
                    engine::GameObject* message = engine::Instantiate(prefab, &parent->transform());
                    if (!message) return;
                    if (auto* label = message->GetComponentInChildren<engine::Text>(true))
                        label->SetText(text);
                },
                true)
            .SetLink(effects->Id());
    // Removes the burst and the message together, since both are children of this object. With the
    // default delay of 0.35 s the message has about 2.65 s on screen.
    tweens
        ->DelayedCall(
            kEffectsLifetimeSeconds,
            [handle] {
                if (engine::GameObject* object = handle.Get()) engine::Object::Destroy(object);
            },
            true)
        .SetLink(effects->Id());
}

}  // namespace Game
