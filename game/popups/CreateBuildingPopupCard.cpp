/*
 * Shows one building type with its price and reports a press on its button. Init stores the config
 * and the price; Update then compares that price with the player's money again, so the button
 * follows the balance. The card itself takes no money: OnBuildPressed hands the config to the
 * listeners, which decide what happens.
 */
#include "game/popups/CreateBuildingPopupCard.h"

#include <limits>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/city/CityServices.h"
#include "game/core/Services.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/Currency.h"
#include "game/popups/SimpleButtonEffects.h"

namespace Game {

void CreateBuildingPopupCard::Reflect(engine::TypeBuilder<CreateBuildingPopupCard>& t) {
    t.Field("m_title", &CreateBuildingPopupCard::m_title)
        .Field("m_icon", &CreateBuildingPopupCard::m_icon)
        .Field("m_cost", &CreateBuildingPopupCard::m_cost)
        .Field("m_buttonEffects", &CreateBuildingPopupCard::m_buttonEffects)
        .Method("OnBuildPressed", &CreateBuildingPopupCard::OnBuildPressed);
}

SimpleButtonEffects* CreateBuildingPopupCard::buttonEffects() const {
    return m_buttonEffects.Get();
}

float CreateBuildingPopupCard::PriceOf(const BuildingConfig& config) {
    const AllBuildingsConfig* all = CityServices::BuildingsConfig();
    const PlayerProgress* progress = CityServices::Progress();
    // Without configs or progress there is no real price; the largest float keeps the card out of
    // reach of any normal balance.
    if (!all || !progress) return std::numeric_limits<float>::max();
    return BuildingsConfigExtensionsCurrency::GetInitialBuildingCost(
        all->GetEvolutionConfig(), progress->GetNextBuildingSequenceNumber(config.buildingId));
}

void CreateBuildingPopupCard::Init(const BuildingConfig& config) {
    // Only the address is kept, so the config must outlive its use by this card.
    m_buildingConfig = &config;
    m_costValue = PriceOf(config);
    if (engine::Text* title = m_title.Get()) title->SetText(config.title);
    if (engine::Image* icon = m_icon.Get()) icon->SetSprite(config.buildingIcon);
    if (engine::Text* cost = m_cost.Get())
        cost->SetText("<sprite name=\"Coin\"> " + BigNumbers::FormatCurrency(m_costValue, true));
    UpdateButtonState();
}

void CreateBuildingPopupCard::Update() {
    UpdateButtonState();
}

void CreateBuildingPopupCard::UpdateButtonState() {
    SimpleButtonEffects* effects = m_buttonEffects.Get();
    if (!effects || !m_buildingConfig) return;
    Currency* currency = Services::Get<Currency>();
    // An exact match is enough: with 100 in hand, a price of 100 is Active. Without a Currency the
    // button shows NotEnough.
    const bool affordable = currency && currency->GetMoneyAmount() >= m_costValue;
    effects->SetState(affordable ? SimpleButtonEffects::State::Active
                                 : SimpleButtonEffects::State::NotEnough);
}

void CreateBuildingPopupCard::OnBuildPressed() {
    // Affordability is not checked here, so a listener must be ready to refuse a press the player
    // cannot pay for.
    if (!m_buildingConfig) return;
    onBuildPressed.Invoke(*m_buildingConfig);
}

}  // namespace Game
