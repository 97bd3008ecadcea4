/*
 * Hands the happiness count on to the fires manager on the same object, and adds nothing when the
 * object has none.
 */
#include "game/incidents/FiresHappiness.h"

#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/FiresManager.h"

namespace Game {

void FiresHappiness::Awake() {
    ObjectTrackerExtensions::Track<IHappinessSource>(this);
    m_manager = GetComponent<FiresManager>();
}

void FiresHappiness::AddHappinessCounts(HappinessCounts& counts) const {
    if (const FiresManager* manager = m_manager.Get()) manager->AddHappinessCounts(counts);
}

}  // namespace Game
