/*
 * Ties the road and traffic component classes to the names by which scenes and templates refer to
 * them. It is one plain list, run through a single call, and it keeps no state of its own.
 */
#include "game/traffic/TrafficTypes.h"

#include "engine/scene/TypeRegistry.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/CarStateGoAndDieSomewhere.h"
#include "game/traffic/CarStateGoHome.h"
#include "game/traffic/CarStateRest.h"
#include "game/traffic/CarVisual.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/Parking.h"
#include "game/traffic/ParkingVisual.h"
#include "game/traffic/PatrolCar.h"
#include "game/traffic/RegularCar.h"
#include "game/traffic/RoadConnection.h"
#include "game/traffic/RoadConnectionBuilder.h"
#include "game/traffic/RoadLineVisual.h"
#include "game/traffic/RoadNode.h"
#include "game/traffic/RoadsContainer.h"
#include "game/traffic/RoutingManager.h"
#include "game/traffic/ServiceCar.h"

namespace Game {

// Must run before a scene or template that uses these names is loaded. The strings are data keys:
// a class can be renamed freely in code, but changing its string cuts off content saved under the
// old one.
void RegisterTrafficTypes() {
    using engine::TypeRegistry;
    TypeRegistry::RegisterComponent<RoadNode>("RoadNode");
    TypeRegistry::RegisterComponent<Crossroad>("Crossroad");
    TypeRegistry::RegisterComponent<RoadsContainer>("RoadsContainer");
    TypeRegistry::RegisterComponent<RoadConnection>("RoadConnection");
    TypeRegistry::RegisterComponent<RoadLineVisual>("RoadLineVisual");
    TypeRegistry::RegisterComponent<RoadConnectionBuilder>("RoadConnectionBuilder");
    TypeRegistry::RegisterComponent<RoutingManager>("RoutingManager");
    TypeRegistry::RegisterComponent<Car>("Car");
    TypeRegistry::RegisterComponent<CarVisual>("CarVisual");
    TypeRegistry::RegisterComponent<CarSpawner>("CarSpawner");
    TypeRegistry::RegisterComponent<RegularCar>("RegularCar");
    // The common car is registered under its own name as well, so it can be placed as it is.
    TypeRegistry::RegisterComponent<ServiceCar>("ServiceCar");
    TypeRegistry::RegisterComponent<Parking>("Parking");
    TypeRegistry::RegisterComponent<ParkingVisual>("ParkingVisual");
    // A car template may carry a state of its own: ServiceCar::Awake adopts a CarState it finds
    // and adds CarStateRest only when there is none.
    TypeRegistry::RegisterComponent<CarStateRest>("CarStateRest");
    TypeRegistry::RegisterComponent<CarStateGoHome>("CarStateGoHome");
    TypeRegistry::RegisterComponent<CarStateGoAndDieSomewhere>("CarStateGoAndDieSomewhere");
    TypeRegistry::RegisterComponent<PatrolCar>("PatrolCar");
}

}  // namespace Game
