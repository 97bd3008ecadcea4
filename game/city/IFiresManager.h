#pragma once
// The city-wide fires, as the debug page drives them. The fires manager implements it on its
// component and registers with ObjectTrackerExtensions::Track<IFiresManager>(this).
#include "engine/core/Component.h"

namespace Game {

class IFiresManager : public engine::Component {
public:
    virtual void SetTheWholeCityOnFire() = 0;
    virtual void StopAllFires() = 0;
};

}  // namespace Game
