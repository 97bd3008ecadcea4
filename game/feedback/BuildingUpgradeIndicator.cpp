#include "game/feedback/BuildingUpgradeIndicator.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/world/MeshShape.h"
#include "game/city/BuildingSlot.h"
#include "game/city/CityServices.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/Currency.h"
#include "game/feedback/BuildingSlotVisual.h"
#include "game/feedback/GameplayIndicator.h"

namespace Game {

void BuildingUpgradeIndicator::Reflect(engine::TypeBuilder<BuildingUpgradeIndicator>& t) {
    t.Field("m_building", &BuildingUpgradeIndicator::m_building)
        .Field("m_buildingVisual", &BuildingUpgradeIndicator::m_buildingVisual)
        .Field("m_animation", &BuildingUpgradeIndicator::m_animation)
        .Field("m_verticalOffset", &BuildingUpgradeIndicator::m_verticalOffset);
}

void BuildingUpgradeIndicator::Start() {
    if (!m_building.Get())
        engine::Log::Error("BuildingUpgradeIndicator on '" + gameObject().name() +
                           "' has no building slot; never shown");
    ApplyState(false, false);
}

// Without its indicator animation the arrow still shows and hides, only at once.
void BuildingUpgradeIndicator::ApplyState(bool visible, bool animated) {
    if (GameplayIndicator* indicator = m_animation.Get()) {
        if (animated)
            indicator->AnimateToState(visible);
        else
            indicator->SetCurrentState(visible);
        return;
    }
    transform().SetLocalScale(engine::Vec3(visible ? 1.0f : 0.0f));
}

bool BuildingUpgradeIndicator::ShouldBeShown() const {
    const BuildingSlot* slot = m_building.Get();
    const AllBuildingsConfig* buildings = CityServices::BuildingsConfig();
    if (!slot || !buildings) return false;
    const SlotProgress& record = slot->progress();
    if (!record.isBuilt()) return false;
    const BuildingsEvolutionConfig& table = buildings->GetEvolutionConfig();
    const BuildingEvolutionInfo info =
        BuildingsConfigExtensionsEvolution::GetEvolutionInfo(table, record.powerLevel);
    if (info.isMaxLevel()) return false;
    if (const BuildingSlotVisual* visual = m_buildingVisual.Get();
        visual && visual->isAppearanceAnimationPlaying())
        return false;
    if (info.nextLevelUpIsEvolution()) {
        // Evolving is a merge: without a twin there is nothing to buy, whatever the money.
        const PlayerProgress* progress = CityServices::Progress();
        if (!progress) return false;
        std::vector<std::string> liveSlotIds;
        for (const BuildingSlot* other : ObjectTracker::Get<BuildingSlot>())
            liveSlotIds.push_back(other->slotId());
        std::string partner;
        return BuildingsConfigExtensionsEvolution::TryToFindAnotherBuildingForEvolving(
            *progress, slot->slotId(), liveSlotIds, partner);
    }
    Currency* currency = Services::Get<Currency>();
    if (!currency) return false;
    // Strictly below: at exactly the price the arrow waits, though the purchase would go through.
    return BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(table, record) <
           currency->GetMoneyAmount();
}

void BuildingUpgradeIndicator::LateUpdate() {
    const bool show = ShouldBeShown();
    if (show != m_isShown) {
        m_isShown = show;
        ApplyState(show, true);
    }
    if (m_isShown) PlaceAboveBuilding();
}

void BuildingUpgradeIndicator::PlaceAboveBuilding() {
    const BuildingSlotVisual* visual = m_buildingVisual.Get();
    if (!visual) return;
    engine::Transform* container = visual->buildingContainer();
    bool stale = m_buildingVisuals.empty();
    for (const auto& shape : m_buildingVisuals) stale = stale || !shape.Get();
    if (stale && container) {
        m_buildingVisuals.clear();
        std::vector<engine::MeshShape*> shapes;
        container->gameObject().GetComponentsInChildren<engine::MeshShape>(shapes);
        for (engine::MeshShape* shape : shapes) m_buildingVisuals.emplace_back(shape);
    }
    engine::Bounds box{visual->transform().position(), engine::Vec3(0)};
    for (const auto& ref : m_buildingVisuals)
        if (const engine::MeshShape* shape = ref.Get()) box.Encapsulate(shape->worldBounds());
    transform().SetPosition({box.center.x, box.Max().y + m_verticalOffset, box.center.z});
}

}  // namespace Game
