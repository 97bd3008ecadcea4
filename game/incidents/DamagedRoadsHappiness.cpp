/*
 * Adds the number of damaged segments, read from the DamagedRoadsManager on the same object at
 * each call, to the happiness counts; without a manager it adds nothing.
 */
#include "game/incidents/DamagedRoadsHappiness.h"

#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/DamagedRoadsManager.h"

namespace Game {

void DamagedRoadsHappiness::Awake() {
    ObjectTrackerExtensions::Track<IHappinessSource>(this);
    m_manager = GetComponent<DamagedRoadsManager>();
}

void DamagedRoadsHappiness::AddHappinessCounts(HappinessCounts& counts) const {
    if (const DamagedRoadsManager* manager = m_manager.Get()) counts.damagedRoads += manager->DamagedRoads();
}

}  // namespace Game
