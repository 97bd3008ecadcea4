#include "game/incidents/FirefighterCar.h"

#include "game/city/CityServices.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/CarStateGoToTheFire.h"
#include "game/incidents/FiresManager.h"
#include "game/incidents/JobReach.h"
#include "game/incidents/WaterStreamEffect.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarState.h"

namespace Game {

void FirefighterCar::Reflect(engine::TypeBuilder<FirefighterCar>& t) {
    t.Base<ServiceCar>()
        .Field("m_maxFiresPerMission", &FirefighterCar::m_maxFiresPerMission)
        .Field("m_waterStream", &FirefighterCar::m_waterStream)
        .Field("m_range", &FirefighterCar::m_range);
}

void FirefighterCar::Awake() {
    ServiceCar::Awake();
    ObjectTrackerExtensions::Track<FirefighterCar>(this);
    waterLeft = m_maxFiresPerMission;
}

void FirefighterCar::OnEnable() {
    if (IEventBus* bus = CityServices::Bus())
        m_onNewPriorityTarget =
            bus->Subscribe<OnNewPriorityFire>([this](const OnNewPriorityFire& e) { OnNewPriorityTarget(e); });
}

void FirefighterCar::OnDisable() {
    if (m_onNewPriorityTarget) m_onNewPriorityTarget->Unsubscribe();
    m_onNewPriorityTarget.reset();
}

void FirefighterCar::OnDestroy() {
    SetTarget(nullptr);
}

bool FirefighterCar::TryDoingSomethingUseful() {
    CarState* current = state();
    if (!current) return false;
    // A resting engine asks every few seconds. With no fire to go to, the state would give up in its
    // set-up (dropping the target as here), so it is not made at all.
    if (const Car* car = GetComponent<Car>(); car && waterLeft > 0 && current->CanSwitch()) {
        FiresManager* fires = ObjectTracker::GetAny<FiresManager>();
        if (!fires || !fires->NextFireToExtinguish(car->position(), JobReach::Of(*car, roadIsland))) {
            SetTarget(nullptr);
            return false;
        }
    }
    return current->TrySwitchToState<CarStateGoToTheFire>();
}

void FirefighterCar::OnReturnedToParking() {
    // A fire engine earns through the coins of the fires it puts out, not on its roof.
    waterLeft = m_maxFiresPerMission;
}

void FirefighterCar::OnNewPriorityTarget(const OnNewPriorityFire&) {
    waterLeft = 2 * m_maxFiresPerMission;
    // A spraying engine stops spraying only if it finds the new fire: its state lets go of the house
    // when it is left, so a failed re-plan keeps it at work with the counts right.
    TryDoingSomethingUseful();
}

void FirefighterCar::SetTarget(BurningHouseLogic* house) {
    BurningHouseLogic* old = target.Get();
    if (old == house && target.IsSet() == (house != nullptr)) return;
    if (old) old->ChangeFirefightersAssigned(-1);
    target = house;
    if (house) house->ChangeFirefightersAssigned(+1);
}

WaterStreamEffect* FirefighterCar::waterStream() const {
    return m_waterStream.Get();
}

}  // namespace Game
