#pragma once
// The number of people in the city: a base figure, the people kept from merges and what every house
// cell holds by its influence. Never saved; recomputed once per frame after level changes.
#include <memory>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/CityEconomy.h"
#include "game/city/Notification.h"

namespace Game {

class HouseGrid;
class HouseSlot;
class ISubscription;

class Population : public engine::Component {
public:
    int currentPopulation() const { return m_cachedPopulation; }
    int currentMilestone() const { return m_cachedMilestone; }
    const PopulationConfig* populationConfig() const { return m_populationConfig.get(); }

    int CalculateCurrentPopulation() const;
    int CalculateSlotPopulation(const HouseSlot& slot) const;
    int CalculateApproximateGridPopulation(const HouseGrid& grid) const;
    // Publishes nothing on the initial set-up, so reopening the game shows no old milestones.
    void RecalculatePopulation(bool initialSetup);

    // (initial set-up)
    Notification<bool> onPopulationRecalculated;

    static void Reflect(engine::TypeBuilder<Population>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    engine::AssetRef<PopulationConfig> m_populationConfig;
    std::shared_ptr<ISubscription> m_onBuildingUpgraded;
    int m_cachedPopulation = 0;
    int m_cachedMilestone = 0;
    bool m_shouldUpdateInstantly = true;
    bool m_shouldUpdate = false;
};

}  // namespace Game
