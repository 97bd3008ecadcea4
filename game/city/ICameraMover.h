#pragma once
// Moves the camera to centre on a world point. The camera code implements it on a component that
// registers itself with ObjectTrackerExtensions::Track<ICameraMover>(this).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Game {

class ICameraMover : public engine::Component {
public:
    // Smoothly, over the mover's own duration.
    virtual void MoveToCenterOn(const engine::Vec3& worldPosition) = 0;
};

}  // namespace Game
