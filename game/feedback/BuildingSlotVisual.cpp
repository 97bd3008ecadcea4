/*
 * Shows the state of one building slot through its markers, building model, clips, effects and a
 * message for taps on a locked slot. Start subscribes to the slot and the population, and their
 * events lead to marker updates and animations, which Update moves forward each frame. Markers are
 * recomputed from the slot's record, while the model is exchanged later, when the model animation
 * calls back into SwapModel. m_appearedAsLocked remembers whether the locked marker was shown
 * last, and m_shownPrefab which model stands in the container.
 */
#include "game/feedback/BuildingSlotVisual.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "engine/world/ParticleEmitter.h"
#include "game/city/BuildingSlot.h"
#include "game/city/CityServices.h"
#include "game/city/Population.h"
#include "game/core/ObjectTracker.h"
#include "game/feedback/MilestoneLabel.h"
#include "game/feedback/WorldSpaceTextMessagePopup.h"

namespace Game {

namespace {
// A freshly opened slot shows itself after a moment, so neighbours opening together do not pop at once.
constexpr float kUnlockDelayMin = 0.2f;
// The actual wait is drawn between the two limits for each unlock.
constexpr float kUnlockDelayMax = 2.5f;

// An unset or dead reference is skipped, so a slot may go without some of its markers.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.Get()) go->SetActive(active);
}
}  // namespace

// Only settings from data are listed; running state such as m_unlockDelay and m_shownPrefab is
// not.
void BuildingSlotVisual::Reflect(engine::TypeBuilder<BuildingSlotVisual>& t) {
    t.Field("m_buildingSlot", &BuildingSlotVisual::m_buildingSlot)
        .Field("m_buildingMarkerLocked", &BuildingSlotVisual::m_buildingMarkerLocked)
        .Field("m_buildingMarkerUnlocked", &BuildingSlotVisual::m_buildingMarkerUnlocked)
        .Field("m_buildingMarkerBuilt", &BuildingSlotVisual::m_buildingMarkerBuilt)
        .Field("m_buildingContainer", &BuildingSlotVisual::m_buildingContainer)
        .Field("m_populationRequiredText", &BuildingSlotVisual::m_populationRequiredText)
        .Field("m_populationConfig", &BuildingSlotVisual::m_populationConfig)
        .Field("m_appearedLockedClip", &BuildingSlotVisual::m_appearedLockedClip)
        .Field("m_appearedUnlockedClip", &BuildingSlotVisual::m_appearedUnlockedClip)
        .Field("m_lockedToUnlockedClip", &BuildingSlotVisual::m_lockedToUnlockedClip)
        .Field("m_createdClip", &BuildingSlotVisual::m_createdClip)
        .Field("m_upgradedClip", &BuildingSlotVisual::m_upgradedClip)
        .Field("m_destroyedClip", &BuildingSlotVisual::m_destroyedClip)
        .Field("m_onUnlockedEffect", &BuildingSlotVisual::m_onUnlockedEffect)
        .Field("m_onLeveledEffect", &BuildingSlotVisual::m_onLeveledEffect)
        .Field("m_lockedMessagePrefab", &BuildingSlotVisual::m_lockedMessagePrefab)
        .Field("m_lockedMessageHeight", &BuildingSlotVisual::m_lockedMessageHeight);
}

// An assigned slot wins over one on the same object. The result may be null, so callers check it.
BuildingSlot* BuildingSlotVisual::buildingSlot() const {
    if (BuildingSlot* own = m_buildingSlot.Get()) return own;
    return GetComponent<BuildingSlot>();
}

engine::Transform* BuildingSlotVisual::buildingContainer() const {
    return m_buildingContainer.Get();
}

// Prefers its own table, then that of any tracked Population; null when neither is there.
const PopulationConfig* BuildingSlotVisual::config() const {
    if (m_populationConfig) return m_populationConfig.get();
    const Population* p = ObjectTracker::GetAny<Population>();
    return p ? p->populationConfig() : nullptr;
}

void BuildingSlotVisual::Start() {
    // Set before any event can start a model clip, because SwapModel is what exchanges the model
    // during it.
    m_modelAnimation.SetSwapModel([this] { SwapModel(); });
    BuildingSlot* slot = buildingSlot();
    if (!slot) {
        engine::Log::Error("BuildingSlotVisual on '" + gameObject().name() +
                           "' has no BuildingSlot; it shows nothing");
        return;
    }
    // Kept so that OnDestroy removes the listeners from the very object they were added to.
    m_listenedSlot = slot;
    m_levelListener = slot->onBuildingLevelChanged.AddListener([this] { OnLevelChanged(); });
    m_unlockListener = slot->onBuildingSlotUnlocked.AddListener([this] { OnUnlocked(); });
    m_lockedListener = slot->onLockedSlotPressed.AddListener([this] { OnLockedPressed(); });
    // Looked up only once. If no Population is tracked at this moment, later recalculations do not
    // reach this visual.
    if (Population* p = ObjectTracker::GetAny<Population>()) {
        m_listenedPopulation = p;
        m_populationListener = p->onPopulationRecalculated.AddListener(
            [this](bool initial) { OnPopulationRecalculated(initial); });
    }
    if (engine::Text* text = m_populationRequiredText.Get()) {
        // A slot without a milestone has no requirement to show, so its label is hidden.
        if (slot->milestoneRequired() > 0)
            text->SetText(MilestoneLabel::RequirementText(config(), slot->milestoneRequired()));
        else
            text->gameObject().SetActive(false);
    }
    UpdateMarkers();
    // A building that already stands gets its model directly, without the created clip.
    if (slot->progress().isBuilt()) SetCurrentVisualModel();
}

// The listeners capture this, so one left behind would call into a destroyed component. Either
// source may be gone already, which the references reveal as null.
void BuildingSlotVisual::OnDestroy() {
    if (BuildingSlot* slot = m_listenedSlot.Get()) {
        slot->onBuildingLevelChanged.RemoveListener(m_levelListener);
        slot->onBuildingSlotUnlocked.RemoveListener(m_unlockListener);
        slot->onLockedSlotPressed.RemoveListener(m_lockedListener);
    }
    if (Population* p = m_listenedPopulation.Get())
        p->onPopulationRecalculated.RemoveListener(m_populationListener);
}

void BuildingSlotVisual::Update() {
    const float dt = engine::Engine::Get().deltaTime();
    m_modelAnimation.Update(dt);
    m_markerAnimation.Update(dt);
    // A negative delay means nothing is waiting. With 0.5 left and frames of 0.25 seconds it goes
    // 0.25, 0, -0.25, and the slot shows on the third frame; after that the value stays negative,
    // so it happens once.
    if (m_unlockDelay >= 0) {
        m_unlockDelay -= dt;
        if (m_unlockDelay < 0) ShowUnlocked();
    }
}

void BuildingSlotVisual::UpdateMarkers() {
    const BuildingSlot* slot = buildingSlot();
    if (!slot) return;
    const bool built = slot->progress().isBuilt();
    const bool open = slot->isUnlocked();
    const bool reached = slot->isMilestoneReached();
    // At most one marker is on: built wins over the other two, the milestone decides between
    // unlocked and locked, and a slot that is not open shows none.
    const bool locked = open && !built && !reached;
    SetActive(m_buildingMarkerLocked, locked);
    SetActive(m_buildingMarkerUnlocked, open && !built && reached);
    SetActive(m_buildingMarkerBuilt, open && built);
    // OnPopulationRecalculated reads this to tell a slot that was visibly locked from one that was
    // never shown so.
    m_appearedAsLocked = locked;
}

void BuildingSlotVisual::OnLevelChanged() {
    const BuildingSlot* slot = buildingSlot();
    if (!slot) return;
    const int level = slot->progress().powerLevel;
    // The level after the change picks the clip. In a merge the survivor going from 3 to 4 plays
    // the upgraded clip, and the partner, now at 0, the destroyed one.
    const std::string& clip = level == 1 ? m_createdClip : level <= 0 ? m_destroyedClip : m_upgradedClip;
    // The markers follow the record at once; the model follows at the clip's swap frame.
    UpdateMarkers();
    m_modelAnimation.Play(clip, buildingContainer());
    VisualAnimation::PlayEffect(m_onLeveledEffect.Get());
}

// Only starts the wait; the markers stay as they are until ShowUnlocked runs. Another unlock event
// during the wait draws a new delay.
void BuildingSlotVisual::OnUnlocked() {
    const BuildingSlot* slot = buildingSlot();
    if (!slot || !slot->isUnlocked()) return;
    m_unlockDelay = engine::Random::Range(kUnlockDelayMin, kUnlockDelayMax);
}

void BuildingSlotVisual::ShowUnlocked() {
    const BuildingSlot* slot = buildingSlot();
    if (!slot) return;
    UpdateMarkers();
    // Read after the wait, not when the slot opened, so a milestone reached meanwhile shows the
    // unlocked marker at once.
    const bool reached = slot->isMilestoneReached();
    const auto& marker = reached ? m_buildingMarkerUnlocked : m_buildingMarkerLocked;
    engine::GameObject* shown = marker.Get();
    m_markerAnimation.Play(reached ? m_appearedUnlockedClip : m_appearedLockedClip,
                           shown ? &shown->transform() : nullptr);
    VisualAnimation::PlayEffect(m_onUnlockedEffect.Get());
}

// The initial pass only sets the markers, so slots whose milestone was reached in an earlier
// session do not play the unlocking clip.
void BuildingSlotVisual::OnPopulationRecalculated(bool initialSetup) {
    if (initialSetup) {
        UpdateMarkers();
        return;
    }
    const BuildingSlot* slot = buildingSlot();
    // Checked before UpdateMarkers, which would clear the flag. Slots that are closed, built or
    // already unlocked drop out here.
    if (!m_appearedAsLocked || !slot || !slot->isMilestoneReached()) return;
    UpdateMarkers();
    engine::GameObject* unlocked = m_buildingMarkerUnlocked.Get();
    m_markerAnimation.Play(m_lockedToUnlockedClip, unlocked ? &unlocked->transform() : nullptr);
    m_appearedAsLocked = false;
}

void BuildingSlotVisual::OnLockedPressed() {
    const BuildingSlot* slot = buildingSlot();
    if (!slot) return;
    // Without a population the message counts from 0 people.
    const Population* population = m_listenedPopulation.Get();
    const std::string text = MilestoneLabel::LockedSlotText(config(), slot->milestoneRequired(),
                                                            population ? population->currentPopulation() : 0);
    // The text is made before this check so that the log can still say what the player would have
    // read.
    if (!m_lockedMessagePrefab) {
        engine::Log::Warning("BuildingSlotVisual on '" + gameObject().name() + "': no message to say '" +
                             text + "'");
        return;
    }
    // One answer at a time: a second tap replaces the first.
    if (engine::GameObject* old = m_lockedMessage.Get()) engine::Object::Destroy(old);
    engine::GameObject* message = engine::Instantiate(m_lockedMessagePrefab, &transform());
    auto* popup = message ? message->GetComponent<WorldSpaceTextMessagePopup>() : nullptr;
    if (!popup) {
        engine::Log::Error("BuildingSlotVisual on '" + gameObject().name() +
                           "': the locked-slot message has no WorldSpaceTextMessagePopup");
        // An instance without the popup component could never be shown as a message, so it is
        // removed instead of staying under this object.
        if (message) engine::Object::Destroy(message);
        return;
    }
    // Remembered only once it is known to be usable; the next tap finds it here and destroys it.
    m_lockedMessage = message;
    popup->Show(transform().position() + engine::Vec3(0, m_lockedMessageHeight, 0), text, 0.0f);
}

// Reads the record at the swap frame rather than when the clip began, so the newest state wins if
// the slot changed in between.
void BuildingSlotVisual::SwapModel() {
    const BuildingSlot* slot = buildingSlot();
    if (slot && slot->progress().isBuilt())
        SetCurrentVisualModel();
    else
        HideAndDestroyVisualModel();
}

void BuildingSlotVisual::SetCurrentVisualModel() {
    const BuildingSlot* slot = buildingSlot();
    const AllBuildingsConfig* buildings = CityServices::BuildingsConfig();
    // Here and when no prefab is found, the model that stands is left alone.
    if (!slot || !buildings) return;
    const engine::TemplateRef prefab =
        BuildingsConfigExtensionsEvolution::GetVisualPrefab(slot->progress(), *buildings);
    if (!prefab) return;
    engine::Transform* container = buildingContainer();
    if (!container) {
        engine::Log::Error("BuildingSlotVisual on '" + gameObject().name() +
                           "' has no building container; no model");
        return;
    }
    // The same stage keeps its model (and whatever caches point into it).
    if (prefab.value == m_shownPrefab.value && container->childCount() > 0) return;
    // Must come before the new model is added, since it empties the whole container, and before
    // m_shownPrefab is set, since it clears that too.
    HideAndDestroyVisualModel();
    // The prefab is remembered only on success; after a failure m_shownPrefab stays empty and the
    // next call tries again.
    if (prefab.value->Instantiate(container, engine::Vec3(0), engine::Quat(1, 0, 0, 0), false))
        m_shownPrefab = prefab;
}

// Destroys every child of the container, so nothing but the model should be placed there.
void BuildingSlotVisual::HideAndDestroyVisualModel() {
    // Forgotten first, so that a later call with the same prefab is not taken for a model still
    // standing.
    m_shownPrefab = {};
    engine::Transform* container = buildingContainer();
    if (!container) return;
    // Copied: destroying detaches children from the list being walked.
    const std::vector<engine::Transform*> children = container->children();
    for (engine::Transform* child : children) engine::Object::Destroy(&child->gameObject());
}

}  // namespace Game
