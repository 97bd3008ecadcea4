#pragma once
// Shows every decoration line whose influence threshold is met at one of its ends. Counts the
// highest level each slot ever had, so lines reappear at once on the next load and never vanish.
#include <memory>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/BuildingsInfluenceCalculator.h"

namespace Game {

class ISubscription;

class DecorationLineActivator : public engine::Component {
public:
    void ActivateDecorationLines(bool animated);

    static void Reflect(engine::TypeBuilder<DecorationLineActivator>&) {}

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    BuildingsInfluenceCalculator m_calculator;
    std::shared_ptr<ISubscription> m_subscription;
};

}  // namespace Game
