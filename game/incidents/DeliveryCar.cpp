#include "game/incidents/DeliveryCar.h"

#include "engine/platform/Rng.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningGridLogic.h"
#include "game/incidents/CarStateDeliver.h"
#include "game/incidents/DeliveryGoods.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarState.h"

namespace Game {

namespace {
// The van stops just off the road, towards the house.
constexpr float kTowardsHouse = 0.15f;

bool TakesDeliveries(const HouseGrid& grid) {
    if (grid.HousesAmount() <= 0) return false;
    const BurningGridLogic* fire = BurningGridLogic::Of(grid);
    return !fire || !fire->IsBurning();
}
}  // namespace

void DeliveryCar::Reflect(engine::TypeBuilder<DeliveryCar>& t) {
    t.Base<ServiceCar>()
        .Field("m_stayAtDestinationTime", &DeliveryCar::m_stayAtDestinationTime)
        .Field("m_deliveryGoods", &DeliveryCar::m_deliveryGoods);
}

void DeliveryCar::Awake() {
    ServiceCar::Awake();
    ObjectTrackerExtensions::Track<DeliveryCar>(this);
}

bool DeliveryCar::TryDoingSomethingUseful() {
    CarState* current = state();
    if (!current) return false;
    // A resting van asks every few seconds, and most houses it draws are out of its reach (on
    // another island): the state is made only for a delivery that can set out.
    if (current->CanSwitch() && !PlanDelivery()) return false;
    return current->TrySwitchToState<CarStateDeliver>();
}

bool DeliveryCar::PlanDelivery() {
    m_hasPlannedStop = false;
    Car* car = GetComponent<Car>();
    if (!car) return false;
    // Counted, then drawn and walked to: the same draw as from a list of the candidates.
    int candidates = 0;
    for (HouseGrid* grid : ObjectTracker::Get<HouseGrid>())
        if (TakesDeliveries(*grid)) ++candidates;
    if (candidates == 0) return false;
    int pick = engine::Random::Range(0, candidates);
    HouseGrid* grid = nullptr;
    for (HouseGrid* g : ObjectTracker::Get<HouseGrid>())
        if (TakesDeliveries(*g) && pick-- == 0) {
            grid = g;
            break;
        }
    HouseSlot* house = grid ? grid->RandomHouse() : nullptr;
    if (!house || house->IsAffectedBySomeAccident()) return false;

    const engine::Vec3 at = house->transform().position();
    const RoutePoint road = Car::NearestRoad(at);
    if (road.offRoad()) return false;
    const engine::Vec3 stop = road.position + IncidentHelpers::Direction(road.position, at) * kTowardsHouse;
    // A van still holding a path goes on to the state, whose failing plan clears it as always.
    if (!car->isMoving() && !car->CanPlanTo(RoutePoint::OffRoad(stop))) return false;
    m_plannedStop = stop;
    m_hasPlannedStop = true;
    return true;
}

bool DeliveryCar::TakePlannedStop(engine::Vec3& stop) {
    if (!m_hasPlannedStop) return false;
    m_hasPlannedStop = false;
    stop = m_plannedStop;
    return true;
}

}  // namespace Game
