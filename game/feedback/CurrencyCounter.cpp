/*
 * Keeps the money and income texts current and plays a short clip for each amount gained or spent.
 * Refresh is the single place that rewrites both texts; Start, the Update countdown and the bus
 * handlers all go through it, and each call restarts the countdown. The money handlers then call
 * ShowChange, which activates a container that the animation's finished callback deactivates
 * again. Subscriptions last from OnEnable to OnDisable.
 */
#include "game/feedback/CurrencyCounter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/city/CityServices.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ISubscription.h"
#include "game/core/Services.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/Currency.h"

namespace Game {

void CurrencyCounter::Reflect(engine::TypeBuilder<CurrencyCounter>& t) {
    t.Field("m_valueText", &CurrencyCounter::m_valueText)
        .Field("m_incomeText", &CurrencyCounter::m_incomeText)
        .Field("m_valueFormat", &CurrencyCounter::m_valueFormat)
        .Field("m_updateInterval", &CurrencyCounter::m_updateInterval)
        .Field("m_moneySpentContainer", &CurrencyCounter::m_moneySpentContainer)
        .Field("m_moneySpentClip", &CurrencyCounter::m_moneySpentClip)
        .Field("m_moneySpentText", &CurrencyCounter::m_moneySpentText);
}

void CurrencyCounter::Awake() {
    if (engine::GameObject* container = m_moneySpentContainer.Get()) container->SetActive(false);
    // Registered once for every later Play: when the clip ends, the container is switched off
    // until the next change.
    m_animation.SetFinished([this](std::string_view) {
        if (engine::GameObject* container = m_moneySpentContainer.Get()) container->SetActive(false);
    });
}

void CurrencyCounter::OnEnable() {
    IEventBus* bus = CityServices::Bus();
    // Without a bus the counter still works, refreshed by the countdown in Update alone.
    if (!bus) return;
    m_onLevelChanged =
        bus->Subscribe<OnBuildingSlotLevelChanged>([this](const OnBuildingSlotLevelChanged&) { Refresh(); });
    m_onMoneySpent = bus->Subscribe<OnMoneySpent>([this](const OnMoneySpent& e) {
        Refresh();
        ShowChange("-", e.moneySpent);
    });
    m_onMoneyReceived = bus->Subscribe<OnMoneyReceived>([this](const OnMoneyReceived& e) {
        Refresh();
        ShowChange("+", e.moneyReceived);
    });
}

void CurrencyCounter::OnDisable() {
    Unsubscribe();
    m_animation.Stop();
}

void CurrencyCounter::Unsubscribe() {
    // The loop takes the addresses of the members, so reset empties the members themselves and not
    // copies.
    for (auto* subscription : {&m_onLevelChanged, &m_onMoneySpent, &m_onMoneyReceived}) {
        if (*subscription) (*subscription)->Unsubscribe();
        subscription->reset();
    }
}

void CurrencyCounter::Start() {
    Refresh();
}

void CurrencyCounter::Update() {
    const float dt = engine::Engine::Get().deltaTime();
    m_animation.Update(dt);
    // An event that calls Refresh pushes the next timed one back: with an interval of 2, an event
    // at 1.5 seconds moves it from 2 to 3.5.
    m_cooldown -= dt;
    if (m_cooldown <= 0) Refresh();
}

void CurrencyCounter::Refresh() {
    // A bad interval would refresh every frame or never; two seconds is the designed pace.
    m_cooldown = m_updateInterval > 0 ? m_updateInterval : 2.0f;
    Currency* currency = Services::Get<Currency>();
    // The cooldown is already restarted, so a missing service is looked for once per interval, and
    // the warning is logged only the first time.
    if (!currency) {
        if (!m_warnedNoCurrency)
            engine::Log::Warning("CurrencyCounter on '" + gameObject().name() +
                                 "': no Currency service; money not shown");
        m_warnedNoCurrency = true;
        return;
    }
    if (engine::Text* income = m_incomeText.Get())
        income->SetText("+" + BigNumbers::FormatCurrency(currency->GetMoneyIncomePerSecond(), true) + "/s");
    if (engine::Text* value = m_valueText.Get()) {
        const std::string amount = BigNumbers::FormatCurrency(currency->GetMoneyAmount(), true);
        // Built in a kept buffer: the format with its icon is too long to fit a string's own space.
        std::string& text = m_valueBuffer;
        // Starts from the format every time, because the previous pass replaced the placeholder in
        // this buffer. With the format "x {0}" and an amount of "250" the text becomes "x 250";
        // only the first placeholder is filled.
        text.assign(m_valueFormat);
        const size_t at = text.find("{0}");
        if (at == std::string::npos)
            text += amount;  // a format without the placeholder still shows the money
        else
            text.replace(at, 3, amount);
        value->AssignText(text);
    }
}

// A second change replaces the text of the one before; amounts are not added up. The text is
// written even when there is no container to animate.
void CurrencyCounter::ShowChange(const std::string& sign, float amount) {
    engine::GameObject* container = m_moneySpentContainer.Get();
    if (engine::Text* text = m_moneySpentText.Get())
        text->SetText(sign + BigNumbers::FormatCurrency(amount, true));
    if (!container) return;
    container->SetActive(true);
    m_animation.Play(m_moneySpentClip, &container->transform());
}

}  // namespace Game
