#pragma once
// A delivery van: it brings goods to a random house that no incident touches, waits there a moment
// and earns a small coin that it pays in at home.
#include <vector>

#include "game/traffic/ServiceCar.h"

namespace Game {

class DeliveryGoods;

class DeliveryCar : public ServiceCar {
public:
    // The goods on the roof, if any.
    engine::Ref<DeliveryGoods> goods;

    bool TryDoingSomethingUseful() override;
    float TimeToTrade() const { return m_stayAtDestinationTime; }
    const std::vector<engine::TemplateRef>& deliveryGoodsPrefabs() const { return m_deliveryGoods; }

    static void Reflect(engine::TypeBuilder<DeliveryCar>& t);

protected:
    void Awake() override;

private:
    float m_stayAtDestinationTime = 1;
    std::vector<engine::TemplateRef> m_deliveryGoods;
};

}  // namespace Game
