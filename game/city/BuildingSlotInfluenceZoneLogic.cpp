/*
 * Turns a slot's progress into radii for two circle visuals and decides when they appear.
 * Selection and level events both lead to ShowSelected, which fades out the other slots' zones and
 * then recomputes its own. Awake puts each instance into ObjectTracker, and that is how instances
 * reach one another. m_currentEvolutionNumber remembers the evolution last drawn, so a change of
 * evolution can be noticed and the two circles can exchange roles.
 */
#include "game/city/BuildingSlotInfluenceZoneLogic.h"

#include <utility>

#include "engine/platform/Log.h"
#include "game/city/BuildingSlot.h"
#include "game/city/BuildingSlotInfluenceZoneVisual.h"
#include "game/city/CityServices.h"
#include "game/city/SlotProgressExtensionsInfluence.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace Game {

namespace {

// A missing circle is skipped, so either visual may be left unset. With radius 10 a hidden circle
// is set to 9 at once and then eases from 9 to 10, while a visible one eases from the radius it
// already has.
void ShowCircle(BuildingSlotInfluenceZoneVisual* circle, bool visible, float radius, bool animated,
                const engine::Color& color) {
    if (!circle) return;
    // A hidden circle first jumps, still hidden, to 90 % of its radius so that it grows into place.
    if (visible && radius > 0.001f && !circle->isVisible())
        circle->UpdateZone(false, 0.9f * radius, false, color);
    circle->UpdateZone(visible, radius, animated, color);
}

}  // namespace

void BuildingSlotInfluenceZoneLogic::Reflect(engine::TypeBuilder<BuildingSlotInfluenceZoneLogic>& t) {
    t.Field("m_buildingSlot", &BuildingSlotInfluenceZoneLogic::m_buildingSlot)
        .Field("m_zoneVisualCurrent", &BuildingSlotInfluenceZoneLogic::m_zoneVisualCurrent)
        .Field("m_zoneVisualPrevious", &BuildingSlotInfluenceZoneLogic::m_zoneVisualPrevious)
        .Field("m_zoneColorCurrent", &BuildingSlotInfluenceZoneLogic::m_zoneColorCurrent)
        .Field("m_zoneColorPrevious", &BuildingSlotInfluenceZoneLogic::m_zoneColorPrevious);
}

void BuildingSlotInfluenceZoneLogic::Awake() {
    ObjectTrackerExtensions::Track<BuildingSlotInfluenceZoneLogic>(this);
    if (!m_buildingSlot) m_buildingSlot = GetComponent<BuildingSlot>();
    if (!m_buildingSlot)
        engine::Log::Warning("BuildingSlotInfluenceZoneLogic on '" + gameObject().name() + "' has no slot");
}

BuildingSlotInfluenceZoneVisual* BuildingSlotInfluenceZoneLogic::zoneVisualCurrent() const {
    return m_zoneVisualCurrent.Get();
}
BuildingSlotInfluenceZoneVisual* BuildingSlotInfluenceZoneLogic::zoneVisualPrevious() const {
    return m_zoneVisualPrevious.Get();
}

void BuildingSlotInfluenceZoneLogic::OnEnable() {
    BuildingSlot* slot = m_buildingSlot.Get();
    if (!slot) return;
    // Kept apart from m_buildingSlot so that OnDisable takes the listeners off the very slot they
    // were added to, even if m_buildingSlot has been reassigned since.
    m_listenedSlot = slot;
    m_selectedListener = slot->onBuildingSlotSelected.AddListener([this]() { ShowSelected(); });
    m_levelListener = slot->onBuildingLevelChanged.AddListener([this]() { ShowSelected(); });
}

void BuildingSlotInfluenceZoneLogic::OnDisable() {
    if (BuildingSlot* slot = m_listenedSlot.Get()) {
        slot->onBuildingSlotSelected.RemoveListener(m_selectedListener);
        slot->onBuildingLevelChanged.RemoveListener(m_levelListener);
    }
    m_listenedSlot.Reset();
}

void BuildingSlotInfluenceZoneLogic::Start() {
    // Runs the whole update hidden, which settles the evolution number and the circles' roles
    // without showing anything.
    UpdateZoneVisuals(false, false);
}

void BuildingSlotInfluenceZoneLogic::ShowSelected() {
    HideAllOtherZones();
    UpdateZoneVisuals(true, true);
}

void BuildingSlotInfluenceZoneLogic::UpdateZoneVisuals(bool isVisible, bool animated) {
    const BuildingSlot* slot = m_buildingSlot.Get();
    const AllBuildingsConfig* config = CityServices::BuildingsConfig();
    if (!slot || !config) return;
    const SlotProgress& record = slot->progress();
    const int evolution =
        BuildingsConfigExtensionsEvolution::GetEvolutionInfo(config->GetEvolutionConfig(), record.powerLevel)
            .currentEvolutionNumber;
    // The number starts at -1, so the first update normally swaps too. That does no harm, because
    // radius and colour are passed to both circles again below.
    if (evolution != m_currentEvolutionNumber) {
        // The circle that showed the current evolution now shows the previous one.
        std::swap(m_zoneVisualCurrent, m_zoneVisualPrevious);
        m_currentEvolutionNumber = evolution;
    }
    const float radius = GetBuildingInfluenceRadius(record, InfluenceType::Houses, *config, evolution);
    const float previousRadius =
        GetBuildingInfluenceRadius(record, InfluenceType::Houses, *config, evolution - 1);
    ShowCircle(m_zoneVisualCurrent.Get(), isVisible, radius, animated, m_zoneColorCurrent);
    // With a radius of 4 and a previous radius of 6 both circles show. Once the current radius
    // reaches 6 the strict comparison fails and the previous circle fades out.
    ShowCircle(m_zoneVisualPrevious.Get(), isVisible && radius < previousRadius, previousRadius, animated,
               m_zoneColorPrevious);
}

void BuildingSlotInfluenceZoneLogic::HideCircles(bool animated) {
    // This overload reuses the circle's last radius and colour, so only its opacity changes.
    if (auto* current = m_zoneVisualCurrent.Get()) current->UpdateZone(false, animated);
    if (auto* previous = m_zoneVisualPrevious.Get()) previous->UpdateZone(false, animated);
}

void BuildingSlotInfluenceZoneLogic::HideAllOtherZones() {
    // Zones that are already hidden cost no tween, because UpdateZone returns early when the line
    // is off.
    for (BuildingSlotInfluenceZoneLogic* other : ObjectTracker::Get<BuildingSlotInfluenceZoneLogic>())
        if (other != this) other->HideCircles(true);
}

void BuildingSlotInfluenceZoneLogic::HideAllZones() {
    for (BuildingSlotInfluenceZoneLogic* logic : ObjectTracker::Get<BuildingSlotInfluenceZoneLogic>())
        logic->HideCircles(true);
}

}  // namespace Game
