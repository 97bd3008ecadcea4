/*
 * Keeps the model under a house cell's container in step with its HouseSlot. Slot events end in
 * Refresh, which either swaps the model at once or starts a delay; Update runs the delay down,
 * picks a clip and plays it, and the animation calls back into SetCurrentVisualModel to do the
 * swap. The target is read from the slot at the moment of use and not carried by the events, so
 * several changes in quick succession end in the latest look. Models come from HouseModelPool when
 * it has one and go back there when replaced.
 */
#include "game/feedback/HouseSlotVisual.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "engine/world/ParticleEmitter.h"
#include "game/city/HouseSlot.h"
#include "game/city/IHouseAccidentState.h"
#include "game/feedback/HouseModelPool.h"

namespace Game {

namespace {
// A house that burns down changes its look a moment after the fire.
constexpr float kBurntChangeDelay = 0.1f;
}  // namespace

void HouseSlotVisual::Reflect(engine::TypeBuilder<HouseSlotVisual>& t) {
    t.Field("m_houseSlot", &HouseSlotVisual::m_houseSlot)
        .Field("m_burningHouseLogic", &HouseSlotVisual::m_burningHouseLogic)
        .Field("m_emptyBuildingMarker", &HouseSlotVisual::m_emptyBuildingMarker)
        .Field("m_nonEmptyBuildingMarker", &HouseSlotVisual::m_nonEmptyBuildingMarker)
        .Field("m_buildingContainer", &HouseSlotVisual::m_buildingContainer)
        .Field("m_createdClip", &HouseSlotVisual::m_createdClip)
        .Field("m_upgradedClip", &HouseSlotVisual::m_upgradedClip)
        .Field("m_destroyedClip", &HouseSlotVisual::m_destroyedClip)
        .Field("m_onLeveledEffect", &HouseSlotVisual::m_onLeveledEffect);
}

HouseSlot* HouseSlotVisual::houseSlot() const {
    if (HouseSlot* own = m_houseSlot.Get()) return own;
    return GetComponent<HouseSlot>();
}

// An accident state set on the component wins over the slot's own. Null means the cell has none,
// and IsBurnt then answers false.
const IHouseAccidentState* HouseSlotVisual::accident() const {
    if (const IHouseAccidentState* own = m_burningHouseLogic.Get()) return own;
    const HouseSlot* slot = houseSlot();
    return slot ? slot->accidentState() : nullptr;
}

bool HouseSlotVisual::IsBurnt() const {
    const IHouseAccidentState* state = accident();
    return state && state->isBurnt();
}

void HouseSlotVisual::Start() {
    // The animation calls this to swap the model as part of a clip. The effect plays only if a
    // house stands after the swap, so a cell that became empty gets none.
    m_animation.SetSwapModel([this] {
        SetCurrentVisualModel();
        if (m_currentPrefab) PlayOnLeveledEffect();
    });
    HouseSlot* slot = houseSlot();
    if (!slot) {
        engine::Log::Error("HouseSlotVisual on '" + gameObject().name() +
                           "' has no HouseSlot; it shows nothing");
        return;
    }
    // The slot listened to is remembered, so OnDestroy takes the listeners off this very slot even
    // if houseSlot() would answer differently by then.
    m_listenedSlot = slot;
    m_levelListener = slot->onLevelUpdated.AddListener(
        [this](const BuildingInfluence&, bool animated, float delay) { Refresh(animated, delay); });
    m_configListener = slot->onHouseConfigChanged.AddListener(
        [this](const BuildingInfluence&, bool animated, float delay) { Refresh(animated, delay); });
    m_accidentListener = slot->onAccidentStateChanged.AddListener([this] { OnAccidentStateChanged(); });
    // Taken before the first accident event, so a house that is already burnt does not play a
    // change when an event leaves it burnt.
    m_lastBurnt = IsBurnt();
    // The grid may have set the cell before this visual listened.
    Refresh(false, 0);
}

void HouseSlotVisual::OnDestroy() {
    // The listeners capture this component, so they must not outlive it. If the slot went first,
    // there is nothing to remove.
    if (HouseSlot* slot = m_listenedSlot.Get()) {
        slot->onLevelUpdated.RemoveListener(m_levelListener);
        slot->onHouseConfigChanged.RemoveListener(m_configListener);
        slot->onAccidentStateChanged.RemoveListener(m_accidentListener);
    }
}

void HouseSlotVisual::OnAccidentStateChanged() {
    // Accident events that do not flip the burnt look are ignored; both burning down and
    // recovering pass here.
    if (const bool burnt = IsBurnt(); burnt != m_lastBurnt) {
        m_lastBurnt = burnt;
        Refresh(true, kBurntChangeDelay);
    }
}

void HouseSlotVisual::Update() {
    const float dt = engine::Engine::Get().deltaTime();
    // Zero or more means a change is waiting, below zero means none. A delay of 0.1 at 0.016
    // seconds a frame falls below zero on the seventh update, which starts the clip.
    if (m_pendingDelay >= 0) {
        m_pendingDelay -= dt;
        if (m_pendingDelay < 0) PlayChangeClip();
    }
    // Runs after the delay step, so a clip started above advances in the same frame and the check
    // below already sees it playing.
    m_animation.Update(dt);
    // Most houses stand still for minutes: the frame loop skips this one until the next change.
    SetUpdatesActive(isChangePending());
}

void HouseSlotVisual::Refresh(bool animated, float delay) {
    // Whatever was running or waiting is dropped first, so a new event replaces the earlier change
    // and restarts the delay.
    m_animation.Stop();
    m_pendingDelay = -1;
    if (!animated) {
        SetCurrentVisualModel();
        return;
    }
    // Negative delays become zero, since a negative value would read as nothing waiting.
    m_pendingDelay = delay > 0 ? delay : 0;
    // Update may have switched itself off, and without it the delay would never run down.
    SetUpdatesActive(true);
}

void HouseSlotVisual::PlayChangeClip() {
    const HouseSlot* slot = houseSlot();
    const bool hasTarget = slot && slot->GetHouseVisualPrefab();
    // Compares the target with what is shown now: no target plays the destroyed clip, a target on
    // an empty cell the created one, and a target over a shown model the upgraded one. A house
    // that burns but still has a model therefore uses the upgraded clip.
    const std::string& clip = !hasTarget         ? m_destroyedClip
                              : !m_currentPrefab ? m_createdClip
                                                 : m_upgradedClip;
    m_animation.Play(clip, m_buildingContainer.Get());
}

void HouseSlotVisual::UpdateMarkers(bool hasModel) const {
    if (engine::GameObject* empty = m_emptyBuildingMarker.Get()) empty->SetActive(!hasModel);
    if (engine::GameObject* full = m_nonEmptyBuildingMarker.Get()) full->SetActive(hasModel);
}

void HouseSlotVisual::SetCurrentVisualModel() {
    engine::Transform* container = m_buildingContainer.Get();
    if (container) {
        // The model shown goes to the pool, for the next cell with that model; anything else under
        // the container is destroyed.
        engine::GameObject* shown = m_currentModel.Get();
        // Must come before the children are destroyed: Keep moves the model out of the container,
        // so the loop below no longer meets it. A model Keep refuses stays a child and is
        // destroyed with the rest.
        if (shown && shown->transform().parent() == container &&
            HouseModelPool::Keep(m_currentModelTemplate, *shown))
            m_currentModel.Reset();
        // Destroying only marks: the children leave the list at the end of the frame, so it is
        // walked in place (by index, should a teardown callback ever shorten it).
        const std::vector<engine::Transform*>& children = container->children();
        for (size_t i = 0; i < children.size(); ++i) engine::Object::Destroy(&children[i]->gameObject());
    }
    m_currentModel.Reset();
    m_currentModelTemplate = nullptr;
    const HouseSlot* slot = houseSlot();
    m_currentPrefab = slot ? slot->GetHouseVisualPrefab() : engine::TemplateRef{};
    UpdateMarkers(static_cast<bool>(m_currentPrefab));
    if (!m_currentPrefab) return;
    if (!container) {
        engine::Log::Error("HouseSlotVisual on '" + gameObject().name() +
                           "' has no building container; no model");
        // Cleared so that currentPrefab() does not report a model that was never placed, and the
        // level effect is not played for it.
        m_currentPrefab = {};
        UpdateMarkers(false);
        return;
    }
    // The slot is not null here, because a target model can only have come from it. TurnOf reads
    // the config without a check, so a slot that gives a model must have a config too.
    const HouseConfig* kind = slot->config();
    engine::Quat rotation = TurnOf(kind);
    if (IsBurnt()) {
        // A ruin is turned anew each time, so the burnt variants do not all line up.
        const float quarter = 90.0f * static_cast<float>(engine::Random::Range(0, 4));
        // The extra turn is a multiple of 90 degrees about the vertical axis, such as 270 for a
        // draw of 3. It is not stored, so the house faces its old way once it is no longer burnt.
        rotation = engine::QuatFromEulerDegrees({0.0f, quarter, 0.0f}) * rotation;
    }
    const engine::Template* model = m_currentPrefab.value.get();
    engine::GameObject* made = HouseModelPool::Take(model, container, rotation);
    // Both ways give the same placement: at the container's origin with this rotation.
    if (!made) made = m_currentPrefab.value->Instantiate(container, engine::Vec3(0), rotation, false);
    m_currentModel = made;
    // The template is noted only along with an instance, because Keep files the model under it
    // later.
    m_currentModelTemplate = made ? model : nullptr;
}

// Finds the turn by the config's address, first in the six places held inside the component, then
// in the overflow list. Entries are never removed, so a kind that comes back to the cell gets its
// first turn again.
engine::Quat HouseSlotVisual::TurnOf(const HouseConfig* kind) {
    for (size_t i = 0; i < m_turnCount; ++i)
        if (m_turns[i].first == kind) return m_turns[i].second;
    for (const auto& [seen, turn] : m_moreTurns)
        if (seen == kind) return turn;
    const engine::Quat turn = kind->randomRotation();
    // The seventh kind on a cell is the first to go to the overflow list.
    if (m_turnCount < m_turns.size())
        m_turns[m_turnCount++] = {kind, turn};
    else
        m_moreTurns.emplace_back(kind, turn);
    return turn;
}

void HouseSlotVisual::PlayOnLeveledEffect() {
    VisualAnimation::PlayEffect(m_onLeveledEffect.Get());
}

}  // namespace Game
