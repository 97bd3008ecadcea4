/*
 * Recalculates the influence at every tracked house slot and hands it over with a random animation
 * delay. The first pass at start is not animated; later ones come from the event bus while the
 * component is enabled.
 */
#include "game/city/HousesStateUpdater.h"

#include "engine/core/Transform.h"
#include "engine/platform/Rng.h"
#include "game/city/CityServices.h"
#include "game/city/HouseSlot.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"

namespace Game {

void HousesStateUpdater::OnEnable() {
    if (IEventBus* bus = CityServices::Bus())
        m_subscription = bus->Subscribe<OnBuildingSlotLevelChanged>(
            [this](const OnBuildingSlotLevelChanged&) { UpdateHouseLevels(true); });
}

void HousesStateUpdater::OnDisable() {
    // The callback captures this, so the subscription must not outlive the enabled period.
    if (m_subscription) m_subscription->Unsubscribe();
    m_subscription.reset();
}

void HousesStateUpdater::Start() {
    UpdateHouseLevels(false);
}

void HousesStateUpdater::UpdateHouseLevels(bool animated) {
    // Prepared once per pass, before the point queries in the loop that rely on it.
    m_calculator.Prepare(InfluenceType::Houses);
    for (HouseSlot* slot : ObjectTracker::Get<HouseSlot>()) {
        const BuildingInfluence influence =
            m_calculator.GetTotalInfluenceForPoint(slot->transform().position());
        // Fixed bounds, independent of the grid content: houses across the city change in a ripple.
        slot->SetBuildingsInfluence(influence, animated, engine::Random::Range(0.2f, 2.5f));
    }
}

}  // namespace Game
