#pragma once
// A service car's state: exactly one sits on the car at a time. A state hands over by trying the
// next one: the new state is added and sets itself up at once; if it turns out valid the current
// state goes (at the end of the frame) and the new one runs from the next frame, otherwise the new
// one goes and the current state stays.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Game {

class ServiceCar;

class CarState : public engine::Component {
public:
    // The outcome of the state's set-up.
    virtual bool IsValid() const { return false; }
    // Shown by the state dump and the debug tools.
    virtual const char* stateName() const = 0;

    // Whether a switch can be tried at all: the state and its car are alive and active.
    bool CanSwitch() { return IsAlive() && gameObject().IsAlive() && gameObject().activeInHierarchy(); }

    template <class NextState>
    bool TrySwitchToState() {
        if (!CanSwitch()) return false;
        return Adopt(gameObject().AddComponent<NextState>());
    }

protected:
    // Keeps `next` and destroys this state when next is valid; destroys next otherwise.
    bool Adopt(CarState* next);
};

}  // namespace Game
