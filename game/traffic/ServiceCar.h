#pragma once
// A car that belongs to a building and lives in its parking. This is the common part the service
// kinds build on: where the car is at home, whose it is, the calls its parking makes, the state it
// is in and the coin on its roof that gathers what it earns until it is home again.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/traffic/PlaceIsland.h"

namespace Game {

class CarState;
class ICarCoin;
class Parking;

class ServiceCar : public engine::Component {
public:
    // The home parking; empty once the car is dismissed.
    engine::Ref<Parking> parking;
    // Its parking place.
    engine::Vec3 basePosition{0};
    // Id of the building that owns the car.
    std::string buildingType;
    // The road island where the car last looked for work (it mostly looks from its parking).
    PlaceIsland roadIsland;

    // Called by the parking that made the car. Not immediately: the car grows in.
    virtual void Init(const engine::Vec3& position, Parking* home, bool immediately,
                      const std::string& buildingId);
    // Looks for a job the car's kind can do; false when there is none (or no state to switch from).
    virtual bool TryDoingSomethingUseful() { return false; }
    // The car is back in its place.
    virtual void OnReturnedToParking();
    // The parking no longer keeps the car's place: its states drive it off to a dead end.
    virtual void GoAndDieSomewhere();
    // The car was made during play: it should look for work soon rather than rest its full time.
    virtual void SetAlmostReady();

    // Adds to the coin on the roof, making one when there is none.
    void OnMoneyEarned(float amount);
    // Pays the coin on the roof, if any.
    void OnMoneyDelivered();
    // A rest between two attempts to find work, random in the interval.
    float TimeToWait() const;

    engine::Transform* coinMarker() const { return m_coinMarker.Get(); }
    ICarCoin* coin() const;
    bool isDismissed() const { return m_dismissed; }
    // The one state component on the car (null only while none could be made).
    CarState* state() const;
    void SetState(CarState* state);

    static void Reflect(engine::TypeBuilder<ServiceCar>& t);

protected:
    void Awake() override;
    // What a dismissed car without a state does: it shrinks away where it stands.
    virtual void OnDismissed();

    float m_spawnTime = 1;
    engine::TemplateRef m_coinPrefab;
    engine::Ref<engine::Transform> m_coinMarker;
    engine::Vec2 m_randomWaitTimeInterval{2, 4};

private:
    engine::Ref<ICarCoin> m_coin;
    engine::Ref<CarState> m_state;
    bool m_dismissed = false;
};

}  // namespace Game
