/*
 * Switches between a locked and an unlocked visual according to the city's population milestone.
 * Start writes the requirement text once, subscribes to the population's recalculations and then
 * refreshes. Each recalculation runs Refresh again until the component is destroyed.
 */
#include "game/feedback/NextIslandTeaser.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/city/Population.h"
#include "game/core/ObjectTracker.h"
#include "game/feedback/MilestoneLabel.h"

namespace Game {

void NextIslandTeaser::Reflect(engine::TypeBuilder<NextIslandTeaser>& t) {
    t.Field("m_populationMilestone", &NextIslandTeaser::m_populationMilestone)
        .Field("m_populationText", &NextIslandTeaser::m_populationText)
        .Field("m_lockedVisual", &NextIslandTeaser::m_lockedVisual)
        .Field("m_unlockedVisual", &NextIslandTeaser::m_unlockedVisual)
        .Field("m_populationConfig", &NextIslandTeaser::m_populationConfig);
}

// An assigned config wins over the one of the tracked Population. With neither, the label logs a
// warning and shows 0.
const PopulationConfig* NextIslandTeaser::config() const {
    if (m_populationConfig) return m_populationConfig.get();
    const Population* p = ObjectTracker::GetAny<Population>();
    return p ? p->populationConfig() : nullptr;
}

void NextIslandTeaser::Start() {
    if (engine::Text* text = m_populationText.Get())
        text->SetText(MilestoneLabel::RequirementText(config(), m_populationMilestone));
    if (Population* p = ObjectTracker::GetAny<Population>()) {
        m_listenedPopulation = p;
        m_listener = p->onPopulationRecalculated.AddListener([this](bool) { Refresh(); });
    } else {
        engine::Log::Warning("NextIslandTeaser on '" + gameObject().name() +
                             "': no Population; stays locked");
    }
    // Needed even after subscribing, since the milestone may have been reached before this
    // component listened.
    Refresh();
}

void NextIslandTeaser::OnDestroy() {
    if (Population* p = m_listenedPopulation.Get()) p->onPopulationRecalculated.RemoveListener(m_listener);
}

void NextIslandTeaser::Refresh() {
    // Once open, the milestone is not looked at again. A teaser waiting for milestone 2 opens when
    // the city reaches it and stays open if the population falls back. The flag lives only in this
    // component, so a new one starts locked and decides afresh.
    if (!m_isUnlocked) {
        const Population* p = m_listenedPopulation.Get();
        m_isUnlocked = p && p->currentMilestone() >= m_populationMilestone;
    }
    if (engine::GameObject* locked = m_lockedVisual.Get()) locked->SetActive(!m_isUnlocked);
    if (engine::GameObject* unlocked = m_unlockedVisual.Get()) unlocked->SetActive(m_isUnlocked);
}

}  // namespace Game
