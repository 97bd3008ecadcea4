#pragma once
// The arrow over a building whose next step the player can take now: an upgrade they can afford
// with money to spare, or an evolution with a twin to merge with.
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class MeshShape;
}

namespace Game {

class BuildingSlot;
class BuildingSlotVisual;
class GameplayIndicator;

class BuildingUpgradeIndicator : public engine::Component {
public:
    bool isShown() const { return m_isShown; }
    // The decision alone, from the slot's record, the money and the other slots.
    bool ShouldBeShown() const;

    static void Reflect(engine::TypeBuilder<BuildingUpgradeIndicator>& t);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void PlaceAboveBuilding();
    void ApplyState(bool visible, bool animated);

    engine::Ref<BuildingSlot> m_building;
    engine::Ref<BuildingSlotVisual> m_buildingVisual;
    engine::Ref<GameplayIndicator> m_animation;
    float m_verticalOffset = 2;

    bool m_isShown = false;
    std::vector<engine::Ref<engine::MeshShape>> m_buildingVisuals;
};

}  // namespace Game
