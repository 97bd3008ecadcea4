#pragma once
// A builder truck: it repairs damaged roads first, then rebuilds burnt houses, a few jobs a trip,
// and pays in a small coin per job when it is home.
#include "game/traffic/ServiceCar.h"

namespace Game {

class BurningHouseLogic;
class DamagedRoad;
class WaterStreamEffect;

class BuilderCar : public ServiceCar {
public:
    // The burnt house being rebuilt and the damaged segment being repaired, if any.
    engine::Ref<BurningHouseLogic> target;
    engine::Ref<DamagedRoad> roadTarget;
    // Jobs left on this trip.
    int waterLeft = 0;

    bool TryDoingSomethingUseful() override;
    void OnReturnedToParking() override;
    // Keep the houses' and segments' assignment counts: the old target's goes down, the new one's up.
    void SetTarget(BurningHouseLogic* house);
    void SetRoadTarget(DamagedRoad* road);
    float TimeToBuild() const;
    float range() const { return m_range; }
    WaterStreamEffect* waterStream() const;
    int maxBuildingsPerMission() const { return m_maxBuildingsPerMission; }

    static void Reflect(engine::TypeBuilder<BuilderCar>& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Vec2 m_randomBuildTime{3, 5};
    int m_maxBuildingsPerMission = 2;
    engine::Ref<WaterStreamEffect> m_waterStream;
    float m_range = -1;
};

}  // namespace Game
