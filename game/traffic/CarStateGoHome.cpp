#include "game/traffic/CarStateGoHome.h"

#include "game/traffic/Car.h"
#include "game/traffic/CarStateGoAndDieSomewhere.h"
#include "game/traffic/CarStateRest.h"
#include "game/traffic/CarVisual.h"
#include "game/traffic/Parking.h"
#include "game/traffic/ServiceCar.h"

namespace Game {

void CarStateGoHome::Awake() {
    m_car = GetComponent<Car>();
    m_serviceCar = GetComponent<ServiceCar>();
    m_visual = GetComponent<CarVisual>();
    Car* car = m_car.Get();
    const ServiceCar* service = m_serviceCar.Get();
    if (!car || !service || !service->parking) return;
    // Without a way on the roads (a network still settling, a stretch cut off) the car drives
    // straight home rather than counting as home wherever it stands.
    if (!car->GoToPoint(service->basePosition)) car->FollowPath({RoutePoint::OffRoad(service->basePosition)});
}

void CarStateGoHome::Update() {
    ServiceCar* service = m_serviceCar.Get();
    Car* car = m_car.Get();
    if (!service || !car) return;
    Parking* home = service->parking.Get();
    if (!home) {
        TrySwitchToState<CarStateGoAndDieSomewhere>();
        return;
    }
    if (car->isMoving()) return;
    service->OnReturnedToParking();
    car->forwardDirection = home->transform().forward();
    if (CarVisual* visual = m_visual.Get()) visual->TurnTo(car->forwardDirection);
    TrySwitchToState<CarStateRest>();
}

}  // namespace Game
