/*
 * Decides whether an upgrade arrow belongs over a building and keeps it above the model.
 * LateUpdate drives it each frame: ShownNow combines a kept Decision with live conditions,
 * ApplyState runs only when the answer flips, and PlaceAboveBuilding follows the model while the
 * arrow is shown. Level-change events only mark the Decision stale; the next ShownNow rebuilds it
 * through RefreshDecision, so several events in one frame cost one rebuild. ShouldBeShown answers
 * the same question from scratch without touching the kept state, so a rule changed in one path
 * has to be changed in the other.
 */
#include "game/feedback/BuildingUpgradeIndicator.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/world/MeshShape.h"
#include "game/city/BuildingSlot.h"
#include "game/city/CityServices.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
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

void BuildingUpgradeIndicator::OnEnable() {
    // Level changes that happened while the component was disabled were not heard, so the kept
    // decision can't be relied on after enabling.
    m_decision.stale = true;
    // Any slot's change can bring or take away a twin, so every arrow listens to all of them.
    if (IEventBus* bus = CityServices::Bus())
        m_subscription = bus->Subscribe<OnBuildingSlotLevelChanged>(
            [this](const OnBuildingSlotLevelChanged&) { m_decision.stale = true; });
}

void BuildingUpgradeIndicator::OnDisable() {
    // The handler captures this, so it must be detached before the component can go away; OnEnable
    // makes a new subscription.
    if (m_subscription) m_subscription->Unsubscribe();
    m_subscription.reset();
}

void BuildingUpgradeIndicator::Start() {
    if (!m_building.Get())
        engine::Log::Error("BuildingUpgradeIndicator on '" + gameObject().name() +
                           "' has no building slot; never shown");
    // Starts hidden and without animation, matching the initial m_isShown of false. LateUpdate
    // acts only on a difference between the two, so they have to agree from the start.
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
    // Hiding by scale rather than by deactivating the object leaves this component enabled, so
    // LateUpdate can still bring the arrow back.
    transform().SetLocalScale(engine::Vec3(visible ? 1.0f : 0.0f));
}

bool BuildingUpgradeIndicator::ShouldBeShown() const {
    const BuildingSlot* slot = m_building.Get();
    const AllBuildingsConfig* buildings = CityServices::BuildingsConfig();
    if (!slot || !buildings) return false;
    const SlotProgress& record = slot->progress();
    // An empty slot has no level to look up, so this test comes before the evolution table is
    // read.
    if (!record.isBuilt()) return false;
    const BuildingsEvolutionConfig& table = buildings->GetEvolutionConfig();
    const BuildingEvolutionInfo info =
        BuildingsConfigExtensionsEvolution::GetEvolutionInfo(table, record.powerLevel);
    if (info.isMaxLevel()) return false;
    if (const BuildingSlotVisual* visual = m_buildingVisual.Get();
        visual && visual->isAppearanceAnimationPlaying())
        return false;
    // The two kinds of next step have separate conditions: an evolution depends only on a twin and
    // returns here, while a plain upgrade goes on to compare money.
    if (info.nextLevelUpIsEvolution()) {
        // Evolving is a merge: without a twin there is nothing to buy, whatever the money.
        const PlayerProgress* progress = CityServices::Progress();
        if (!progress) return false;
        std::vector<std::string> liveSlotIds;
        for (const BuildingSlot* other : ObjectTracker::Get<BuildingSlot>())
            liveSlotIds.push_back(other->slotId());
        std::string partner;
        // Only the yes or no matters here; partner receives the search result and is dropped.
        return BuildingsConfigExtensionsEvolution::TryToFindAnotherBuildingForEvolving(
            *progress, slot->slotId(), liveSlotIds, partner);
    }
    Currency* currency = Services::Get<Currency>();
    if (!currency) return false;
    // Strictly below: at exactly the price the arrow waits, though the purchase would go through.
    return BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(table, record) <
           currency->GetMoneyAmount();
}

void BuildingUpgradeIndicator::RefreshDecision() {
    m_decision = {};
    // The fresh Decision above defaults to stale, so the flag is cleared explicitly; otherwise
    // ShownNow would rebuild on every frame. The early returns below leave eligible false, which
    // hides the arrow until the next rebuild.
    m_decision.stale = false;
    const BuildingSlot* slot = m_building.Get();
    const AllBuildingsConfig* buildings = CityServices::BuildingsConfig();
    if (!slot || !buildings) return;
    const SlotProgress& record = slot->progress();
    if (!record.isBuilt()) return;
    const BuildingsEvolutionConfig& table = buildings->GetEvolutionConfig();
    const BuildingEvolutionInfo info =
        BuildingsConfigExtensionsEvolution::GetEvolutionInfo(table, record.powerLevel);
    if (info.isMaxLevel()) return;
    // Set before the kind of step is known. An evolution with no progress record therefore stays
    // eligible with twin false, and ShownNow still answers no.
    m_decision.eligible = true;
    m_decision.evolution = info.nextLevelUpIsEvolution();
    if (m_decision.evolution) {
        const PlayerProgress* progress = CityServices::Progress();
        if (!progress) return;
        std::vector<std::string> liveSlotIds;
        for (const BuildingSlot* other : ObjectTracker::Get<BuildingSlot>())
            liveSlotIds.push_back(other->slotId());
        std::string partner;
        m_decision.twin = BuildingsConfigExtensionsEvolution::TryToFindAnotherBuildingForEvolving(
            *progress, slot->slotId(), liveSlotIds, partner);
    } else {
        m_decision.price = BuildingsConfigExtensionsCurrency::GetNextLevelUpgradeCost(table, record);
    }
}

// ShouldBeShown from the kept decision and the money of now.
bool BuildingUpgradeIndicator::ShownNow() {
    if (m_decision.stale) RefreshDecision();
    if (!m_decision.eligible) return false;
    // Read live instead of being kept in the Decision, because the clip ends without a level
    // change to mark the decision stale.
    if (const BuildingSlotVisual* visual = m_buildingVisual.Get();
        visual && visual->isAppearanceAnimationPlaying())
        return false;
    if (m_decision.evolution) return m_decision.twin;
    Currency* currency = m_currency.Get();
    // The service is looked up until it is found once, then reused through the handle; if the
    // handle goes empty, the lookup happens again.
    if (!currency) {
        currency = Services::Get<Currency>();
        m_currency = currency;
    }
    // With a price of 100, money of 100 gives false and 101 gives true.
    return currency && m_decision.price < currency->GetMoneyAmount();
}

void BuildingUpgradeIndicator::LateUpdate() {
    const bool show = ShownNow();
    if (show != m_isShown) {
        m_isShown = show;
        ApplyState(show, true);
        // Dropping the versions makes the size test in PlaceAboveBuilding fail, so an arrow that
        // has just appeared is placed anew even if nothing moved while it was hidden.
        m_placedVersions.clear();
    }
    if (m_isShown) PlaceAboveBuilding();
}

void BuildingUpgradeIndicator::PlaceAboveBuilding() {
    const BuildingSlotVisual* visual = m_buildingVisual.Get();
    if (!visual) return;
    // Nothing under the arrow (nor the arrow) moved since it was placed: it stays where it is.
    auto versionOf = [](const engine::MeshShape* shape) -> uint64_t {
        // Packs both counters into one number, shape version in the high half: shape version 3 and
        // world version 7 give 3 * 2^32 + 7. A change in either one makes the value differ.
        return shape
                   ? (static_cast<uint64_t>(shape->shapeVersion()) << 32) | shape->transform().worldVersion()
                   : 0;
    };
    // One pass over the shapes for both questions: each handle followed once a frame.
    bool stale = m_buildingVisuals.empty();
    // The first two entries belong to the arrow and the visual, so shape i is compared with entry
    // i + 2. The size is tested first, which keeps the indexing below within range.
    bool moved = m_placedVersions.size() != m_buildingVisuals.size() + 2 ||
                 m_placedVersions[0] != transform().worldVersion() ||
                 m_placedVersions[1] != visual->transform().worldVersion();
    for (size_t i = 0; i < m_buildingVisuals.size(); ++i) {
        const engine::MeshShape* shape = m_buildingVisuals[i].Get();
        if (!shape) {
            // An empty handle means a shape collected earlier is gone, as after a model swap, so
            // the whole list is collected again and the remaining entries need no check.
            stale = moved = true;
            break;
        }
        moved = moved || m_placedVersions[i + 2] != versionOf(shape);
    }
    if (stale) {
        moved = true;
        if (engine::Transform* container = visual->buildingContainer()) {
            m_buildingVisuals.clear();
            m_placedVersions.clear();
            std::vector<engine::MeshShape*> shapes;
            container->gameObject().GetComponentsInChildren<engine::MeshShape>(shapes);
            for (engine::MeshShape* shape : shapes) m_buildingVisuals.emplace_back(shape);
        }
    }
    if (!moved) return;
    // The box starts as a point at the visual's position, so a building without shapes still gets
    // an arrow, at the vertical offset above that point.
    engine::Bounds box{visual->transform().position(), engine::Vec3(0)};
    for (const auto& ref : m_buildingVisuals)
        if (const engine::MeshShape* shape = ref.Get()) box.Encapsulate(shape->worldBounds());
    // Centred over the box horizontally and raised from its top: a top at y = 3 with the default
    // offset of 2 puts the arrow at y = 5.
    transform().SetPosition({box.center.x, box.Max().y + m_verticalOffset, box.center.z});
    // Recorded after SetPosition so the stored version includes the arrow's own move; taken
    // earlier, it would make the next frame see a movement and place the arrow again.
    m_placedVersions.assign({transform().worldVersion(), visual->transform().worldVersion()});
    for (const auto& ref : m_buildingVisuals) m_placedVersions.push_back(versionOf(ref.Get()));
}

}  // namespace Game
