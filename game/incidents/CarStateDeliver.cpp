#include "game/incidents/CarStateDeliver.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/incidents/BurningGridLogic.h"
#include "game/incidents/CarStateTrade.h"
#include "game/incidents/DeliveryCar.h"
#include "game/incidents/DeliveryGoods.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/traffic/Car.h"

namespace Game {

namespace {
// The van stops just off the road, towards the house.
constexpr float kTowardsHouse = 0.15f;
}  // namespace

void CarStateDeliver::Awake() {
    m_car = GetComponent<Car>();
    m_deliveryCar = GetComponent<DeliveryCar>();
    Car* car = m_car.Get();
    DeliveryCar* van = m_deliveryCar.Get();
    if (!car || !van) return;

    std::vector<HouseGrid*> candidates;
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>()) {
        if (grid->HousesAmount() <= 0) continue;
        if (const BurningGridLogic* fire = BurningGridLogic::Of(*grid); fire && fire->IsBurning()) continue;
        candidates.push_back(grid);
    }
    if (candidates.empty()) return;
    HouseGrid* grid =
        candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    HouseSlot* house = grid->RandomHouse();
    if (!house || house->IsAffectedBySomeAccident()) return;

    const engine::Vec3 at = house->transform().position();
    const RoutePoint road = Car::NearestRoad(at);
    if (road.offRoad()) return;
    if (!car->GoToPoint(road.position + IncidentHelpers::Direction(road.position, at) * kTowardsHouse))
        return;

    engine::Transform* marker = van->coinMarker();
    const auto& prefabs = van->deliveryGoodsPrefabs();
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
