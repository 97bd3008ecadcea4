/*
 * Drives a delivery van to its stop and hands over to CarStateTrade once the car stands still.
 * Awake needs a stop and a route to it before the state becomes valid, and loads a random piece of
 * goods at the coin marker.
 */
#include "game/incidents/CarStateDeliver.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "game/incidents/CarStateTrade.h"
#include "game/incidents/DeliveryCar.h"
#include "game/incidents/DeliveryGoods.h"
#include "game/traffic/Car.h"

namespace Game {

void CarStateDeliver::Awake() {
    m_car = GetComponent<Car>();
    m_deliveryCar = GetComponent<DeliveryCar>();
    Car* car = m_car.Get();
    DeliveryCar* van = m_deliveryCar.Get();
    if (!car || !van) return;

    // The van has chosen its stop before making this state; made any other way, it chooses now.
    engine::Vec3 stop;
    // A stop planned earlier is used first; PlanDelivery runs only when there is none, and its
    // stop is then taken the same way.
    if (!van->TakePlannedStop(stop) && !(van->PlanDelivery() && van->TakePlannedStop(stop))) return;
    if (!car->GoToPoint(stop)) return;

    engine::Transform* marker = van->coinMarker();
    const auto& prefabs = van->deliveryGoodsPrefabs();
    // Reached only with a route, so a refused trip makes no goods. Without prefabs or a marker the
    // van still drives.
    if (!prefabs.empty() && marker) {
        const auto& prefab =
            prefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(prefabs.size())))];
        if (engine::GameObject* made =
                engine::Instantiate(prefab, marker, marker->position(), engine::Quat(1, 0, 0, 0)))
            van->goods = made->GetComponent<DeliveryGoods>();
    }
    m_isValid = true;
}

void CarStateDeliver::Update() {
    const Car* car = m_car.Get();
    if (!car || car->isMoving()) return;
    TrySwitchToState<CarStateTrade>();
}

}  // namespace Game
