#pragma once
// The arrow over a building whose next step the player can take now: an upgrade they can afford
// with money to spare, or an evolution with a twin to merge with.
//
// Per frame it only compares the money with the price it keeps: what depends on the slots (built,
// highest level, the price, a twin) is worked out again on slot level changes only, and the arrow
// is placed again only when the model's bounds moved.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class MeshShape;
}

namespace Game {

class BuildingSlot;
class Currency;
class ISubscription;
class BuildingSlotVisual;
class GameplayIndicator;

class BuildingUpgradeIndicator : public engine::Component {
public:
    bool isShown() const { return m_isShown; }
    // The decision alone, from the slot's record, the money and the other slots.
    bool ShouldBeShown() const;

    static void Reflect(engine::TypeBuilder<BuildingUpgradeIndicator>& t);

protected:
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    // What ShouldBeShown reads from the slots, kept between slot level changes.
    struct Decision {
        bool stale = true;
        bool eligible = false;  // built, not at the top
        bool evolution = false;
        bool twin = false;
        float price = 0;
    };
    void RefreshDecision();
    bool ShownNow();
    void PlaceAboveBuilding();
    void ApplyState(bool visible, bool animated);

    engine::Ref<BuildingSlot> m_building;
    engine::Ref<BuildingSlotVisual> m_buildingVisual;
    engine::Ref<GameplayIndicator> m_animation;
    float m_verticalOffset = 2;

    bool m_isShown = false;
    std::vector<engine::Ref<engine::MeshShape>> m_buildingVisuals;

    Decision m_decision;
    engine::Ref<Currency> m_currency;
    std::shared_ptr<ISubscription> m_subscription;
    // What the arrow was last placed for: the arrow's and the visual's world versions, then each
    // shape's world and shape versions.
    std::vector<uint64_t> m_placedVersions;
};

}  // namespace Game
