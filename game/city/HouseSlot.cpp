/*
 * Turns the raw influence stored for a cell into the level and model its house shows. Changing the
 * kind or the raw influence stores the new value first and then raises an event carrying the
 * adjusted influence, so listeners that query the slot see the new state. The model is worked out
 * on request from the kind, the accident state and that adjusted influence.
 */
#include "game/city/HouseSlot.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "game/city/IHouseAccidentState.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace Game {

void HouseSlot::Reflect(engine::TypeBuilder<HouseSlot>& t) {
    t.Field("m_influenceOffset", &HouseSlot::m_influenceOffset)
        .Field("m_influenceMultiplier", &HouseSlot::m_influenceMultiplier)
        .Field("m_evolutionRequired", &HouseSlot::m_evolutionRequired);
}

void HouseSlot::Awake() {
    ObjectTrackerExtensions::Track<HouseSlot>(this);
    // A state may already have handed itself over through KeepAccidentState, so the lookup runs
    // only when none is held.
    if (!m_accident.Get()) m_accident = GetComponent<IHouseAccidentState>();
}

void HouseSlot::SetHouseConfig(const HouseConfig* newConfig, bool animated, float animationDelay) {
    if (newConfig == m_config) return;
    m_config = newConfig;
    onHouseConfigChanged.Invoke(currentInfluenceFinal(), animated, animationDelay);
}

void HouseSlot::SetBuildingsInfluence(const BuildingInfluence& influence, bool animated,
                                      float animationDelay) {
    // The comparison uses raw values, so a new offset, multiplier or required evolution raises no
    // event by itself.
    if (influence.IsSame(m_currentInfluenceRaw)) return;
    m_currentInfluenceRaw = influence;
    onLevelUpdated.Invoke(currentInfluenceFinal(), animated, animationDelay);
}

BuildingInfluence HouseSlot::currentInfluenceFinal() const {
    if (m_currentInfluenceRaw.strongestEvolutionNumber < m_evolutionRequired) return {};
    BuildingInfluence adjusted = m_currentInfluenceRaw;
    // Clamped before scaling: raw 3 with offset -1 and multiplier 1.5 gives 3, while raw 0.5 with
    // the same settings gives 0.
    adjusted.influence =
        m_influenceMultiplier * std::max(0.0f, m_currentInfluenceRaw.influence + m_influenceOffset);
    return adjusted;
}

bool HouseSlot::IsAffectedBySomeAccident() const {
    const IHouseAccidentState* accident = m_accident.Get();
    return accident && (accident->fireLevel() > 0 || accident->isBurnt());
}

engine::TemplateRef HouseSlot::GetHouseVisualPrefab() const {
    if (!m_config) return {};
    const IHouseAccidentState* accident = m_accident.Get();
    if (accident && accident->isBurnt() && m_config->burntVisuals &&
        !m_config->burntVisuals->variants.empty()) {
        const auto& variants = m_config->burntVisuals->variants;
        // Drawn anew on each call, so asking twice for the same burnt house can return different
        // variants.
        return variants[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(variants.size())))];
    }
    const BuildingInfluence adjusted = currentInfluenceFinal();
    return m_config->GetVisualPrefab(adjusted.powerLevel(), adjusted.strongestEvolutionNumber);
}

}  // namespace Game
