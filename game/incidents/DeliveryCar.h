#pragma once
// A delivery van: it brings goods to a random house that no incident touches, waits there a moment
// and earns a small coin that it pays in at home.
#include <vector>

#include "engine/core/Math.h"
#include "game/traffic/ServiceCar.h"

namespace Game {

class DeliveryGoods;

class DeliveryCar : public ServiceCar {
public:
    // The goods on the roof, if any.
    engine::Ref<DeliveryGoods> goods;

    bool TryDoingSomethingUseful() override;
    // Chooses the house of the next delivery (a random house, of a random grid with houses and no
    // fire, that no incident touches) and the stop on the road by it, drawing from the shared random
    // source; false when there is none or the van has no way there. The stop is kept for the
    // delivery state, which takes it (TakePlannedStop) as it sets out.
    bool PlanDelivery();
    bool TakePlannedStop(engine::Vec3& stop);
    float TimeToTrade() const { return m_stayAtDestinationTime; }
    const std::vector<engine::TemplateRef>& deliveryGoodsPrefabs() const { return m_deliveryGoods; }

    static void Reflect(engine::TypeBuilder<DeliveryCar>& t);

protected:
    void Awake() override;

private:
    float m_stayAtDestinationTime = 1;
    std::vector<engine::TemplateRef> m_deliveryGoods;
    bool m_hasPlannedStop = false;
    engine::Vec3 m_plannedStop{0};
};

}  // namespace Game
