#pragma once
// A building popup (purchase, upgrade) that a tap on the world closes. Popups register themselves
// with ObjectTrackerExtensions::Track<ICancellableBuildingPopup>(this).
#include "engine/core/Component.h"

namespace Game {

class ICancellableBuildingPopup : public engine::Component {
public:
    // The popup's own cancel action, as its close button would run it.
    virtual void Cancel() = 0;
};

}  // namespace Game
