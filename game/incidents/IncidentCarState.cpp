/*
 * Finds the car and its visual on the state's object and turns both together; the visual may be
 * missing, the car may not.
 */
#include "game/incidents/IncidentCarState.h"

#include <glm/geometric.hpp>

#include "game/traffic/Car.h"
#include "game/traffic/CarVisual.h"

namespace Game {

bool IncidentCarState::FindCar() {
    m_car = GetComponent<Car>();
    m_visual = GetComponent<CarVisual>();
    return m_car.IsSet();
}

Car* IncidentCarState::car() const {
    return m_car.Get();
}

void IncidentCarState::Face(const engine::Vec3& direction) {
    Car* c = m_car.Get();
    // A near-zero vector has no heading, so the car keeps its old one.
    if (!c || glm::length(direction) < 0.00001f) return;
    c->forwardDirection = direction;
    if (CarVisual* visual = m_visual.Get()) visual->TurnTo(direction);
}

}  // namespace Game
