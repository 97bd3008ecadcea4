#pragma once
// What a tap on a building slot opens. The purchase and upgrade popups implement it on a component
// that registers itself with ObjectTrackerExtensions::Track<IBuildingPopups>(this); slots find it
// through the object tracker, so a destroyed opener is never called.
#include <string>

#include "engine/core/Component.h"

namespace Game {

class BuildingSlot;

class IBuildingPopups : public engine::Component {
public:
    // The create-building popup for an empty slot.
    virtual void OpenCreate(const std::string& slotId) = 0;
    // The upgrade popup for a built slot.
    virtual void OpenUpgrade(BuildingSlot& slot) = 0;
};

}  // namespace Game
