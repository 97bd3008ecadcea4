#pragma once
// A fire engine: it drives to burning houses and sprays them, a few fires a trip. A priority fire
// makes every engine re-plan at once with twice its water.
#include <memory>

#include "game/traffic/ServiceCar.h"

namespace Game {

class BurningHouseLogic;
class ISubscription;
class WaterStreamEffect;
struct OnNewPriorityFire;

class FirefighterCar : public ServiceCar {
public:
    engine::Ref<BurningHouseLogic> target;
    // Fires left on this trip.
    int waterLeft = 0;

    bool TryDoingSomethingUseful() override;
    void OnReturnedToParking() override;
    void SetTarget(BurningHouseLogic* house);
    void OnNewPriorityTarget(const OnNewPriorityFire& e);
    float range() const { return m_range; }
    WaterStreamEffect* waterStream() const;
    int maxFiresPerMission() const { return m_maxFiresPerMission; }

    static void Reflect(engine::TypeBuilder<FirefighterCar>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int m_maxFiresPerMission = 2;
    engine::Ref<WaterStreamEffect> m_waterStream;
    float m_range = -1;
    std::shared_ptr<ISubscription> m_onNewPriorityTarget;
};

}  // namespace Game
