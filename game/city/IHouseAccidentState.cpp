/*
 * Links an accident state to the house slot on its own object and forwards its changes.
 */
#include "game/city/IHouseAccidentState.h"

#include "engine/core/GameObject.h"
#include "game/city/HouseSlot.h"

namespace Game {

void IHouseAccidentState::Awake() {
    if (HouseSlot* slot = GetComponent<HouseSlot>()) slot->KeepAccidentState(this);
}

void IHouseAccidentState::NotifyStateChanged() {
    if (HouseSlot* slot = GetComponent<HouseSlot>()) {
        // Handed over before the event, so listeners asking the slot already reach this state.
        slot->KeepAccidentState(this);
        slot->onAccidentStateChanged.Invoke();
    }
}

}  // namespace Game
