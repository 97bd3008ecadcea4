#pragma once
// Shows a slot's influence zone as two circles: the current evolution's zone, and the last full zone
// of the previous evolution while that one is still larger. Selecting a slot or changing its level
// shows its zone and hides every other slot's.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class BuildingSlot;
class BuildingSlotInfluenceZoneVisual;

class BuildingSlotInfluenceZoneLogic : public engine::Component {
public:
    void UpdateZoneVisuals(bool isVisible, bool animated);
    void HideAllOtherZones();
    static void HideAllZones();

    BuildingSlotInfluenceZoneVisual* zoneVisualCurrent() const;
    BuildingSlotInfluenceZoneVisual* zoneVisualPrevious() const;
    int currentEvolutionNumber() const { return m_currentEvolutionNumber; }

    static void Reflect(engine::TypeBuilder<BuildingSlotInfluenceZoneLogic>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void ShowSelected();
    void HideCircles(bool animated);

    engine::Ref<BuildingSlot> m_buildingSlot;
    engine::Ref<BuildingSlotInfluenceZoneVisual> m_zoneVisualCurrent;
    engine::Ref<BuildingSlotInfluenceZoneVisual> m_zoneVisualPrevious;
    engine::Color m_zoneColorCurrent{0, 0, 0, 0.5f};
    engine::Color m_zoneColorPrevious{0, 0, 0, 0.25f};
    int m_currentEvolutionNumber = -1;

    engine::Ref<BuildingSlot> m_listenedSlot;
    int m_selectedListener = 0;
    int m_levelListener = 0;
};

}  // namespace Game
