/*
 * Plays out a delivery at the door: the goods are handed over on arrival, the van waits for its
 * trading time, and then it earns a small coin and goes home.
 */
#include "game/incidents/CarStateTrade.h"

#include "engine/core/Engine.h"
#include "game/incidents/DeliveryCar.h"
#include "game/incidents/DeliveryGoods.h"
#include "game/incidents/IncidentValues.h"
#include "game/traffic/CarStateGoHome.h"

namespace Game {

void CarStateTrade::Awake() {
    m_deliveryCar = GetComponent<DeliveryCar>();
    DeliveryCar* van = m_deliveryCar.Get();
    if (!van) return;
    m_timer = van->TimeToTrade();
    // The handover comes before the wait, so a van that disappears while waiting has delivered its
    // goods but earned nothing.
    if (DeliveryGoods* goods = van->goods.Get()) goods->OnDelivered();
    van->goods.Reset();
}

void CarStateTrade::Update() {
    DeliveryCar* van = m_deliveryCar.Get();
    if (!van) return;
    m_timer -= engine::Engine::Get().deltaTime();
    if (m_timer > 0) return;
    van->OnMoneyEarned(IncidentValues::SmallCoin(van->buildingType));
    TrySwitchToState<CarStateGoHome>();
}

}  // namespace Game
