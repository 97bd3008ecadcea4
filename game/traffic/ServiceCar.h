#pragma once
// A car that belongs to a building and lives in its parking. This is the common part the service
// kinds build on: where the car is at home, whose it is, and the calls its parking makes. What a
// service car does between those calls belongs to the kinds and their states.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class Parking;

class ServiceCar : public engine::Component {
public:
    // The home parking; empty once the car is dismissed.
    engine::Ref<Parking> parking;
    // Its parking place.
    engine::Vec3 basePosition{0};
    // Id of the building that owns the car.
    std::string buildingType;

    // Called by the parking that made the car. Not immediately: the car grows in.
    virtual void Init(const engine::Vec3& position, Parking* home, bool immediately,
                      const std::string& buildingId);
    // The parking no longer keeps the car's place.
    virtual void GoAndDieSomewhere();
    // The car was made during play: it should look for work soon rather than rest its full time.
    virtual void SetAlmostReady() {}

    bool isDismissed() const { return m_dismissed; }

    static void Reflect(engine::TypeBuilder<ServiceCar>& t);

protected:
    void Awake() override;
    // What a dismissed car does when nothing else takes it over: it shrinks away where it stands.
    virtual void OnDismissed();

    float m_spawnTime = 1;

private:
    bool m_dismissed = false;
};

}  // namespace Game
