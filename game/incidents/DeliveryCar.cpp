#include "game/incidents/DeliveryCar.h"

#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/CarStateDeliver.h"
#include "game/incidents/DeliveryGoods.h"
#include "game/traffic/CarState.h"

namespace Game {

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
    return current && current->TrySwitchToState<CarStateDeliver>();
}

}  // namespace Game
