#pragma once
// Gives every house cell the influence of the buildings at its position: at start, and again after
// every building level change.
#include <memory>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/BuildingsInfluenceCalculator.h"

namespace Game {

class ISubscription;

class HousesStateUpdater : public engine::Component {
public:
    void UpdateHouseLevels(bool animated);

    static void Reflect(engine::TypeBuilder<HousesStateUpdater>&) {}

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    BuildingsInfluenceCalculator m_calculator;
    std::shared_ptr<ISubscription> m_subscription;
};

}  // namespace Game
