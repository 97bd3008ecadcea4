/*
 * Fills in the population figure and closes the scene when the celebration is over. Start
 * subscribes to the shell's onDisappeared, writes the number chosen by PopulationToShow and
 * cancels the open upgrade popups. When the shell has hidden, its event reaches OnDisappeared,
 * which closes the scene once.
 */
#include "game/popups/NewMilestonePopup.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "game/city/Population.h"
#include "game/city/PopulationConfigExtensions.h"
#include "game/core/ObjectTracker.h"
#include "game/popups/UpgradeBuildingPopup.h"
#include "game/scenes/SimplePopup.h"

namespace Game {

void NewMilestonePopup::Reflect(engine::TypeBuilder<NewMilestonePopup>& t) {
    t.Field("m_populationConfig", &NewMilestonePopup::m_populationConfig)
        .Field("m_popup", &NewMilestonePopup::m_popup)
        .Field("m_populationValueText", &NewMilestonePopup::m_populationValueText);
}

int NewMilestonePopup::PopulationToShow() {
    if (settings().newPopulationValue > 0) return settings().newPopulationValue;
    const Population* population = ObjectTracker::GetAny<Population>();
    if (!population) return 0;
    const PopulationConfig* config =
        m_populationConfig ? m_populationConfig.get() : population->populationConfig();
    const int current = population->currentPopulation();
    if (!config) return current;
    // Steps back to the threshold itself: with 130 people, 30 of them since the last milestone, it
    // returns 100.
    return current - GetPopulationSummary(*config, current).populationSinceLastMilestone;
}

void NewMilestonePopup::Start() {
    if (SimplePopup* popup = m_popup.Get())
        popup->onDisappeared.AddListener([handle = engine::Ref<NewMilestonePopup>(this)] {
            // The listener holds a handle instead of a raw pointer, so an event arriving after
            // this popup is destroyed does nothing.
            if (NewMilestonePopup* self = handle.Get()) self->OnDisappeared();
        });
    else
        engine::Log::Error("NewMilestonePopup on '" + gameObject().name() +
                           "' has no popup shell; it cannot close");
    if (engine::Text* text = m_populationValueText.Get())
        text->SetText(fmt::format("<sprite name=\"Population\"> {}", PopulationToShow()));
    // Collected first: cancelling changes nothing in the pool, but the walk should not see its own effects.
    std::vector<UpgradeBuildingPopup*> open;
    for (UpgradeBuildingPopup* upgrade : ObjectTracker::Get<UpgradeBuildingPopup>())
        if (upgrade->isOpen()) open.push_back(upgrade);
    // OnCancelPressed clears the slot, so isOpen is false for that popup afterwards.
    for (UpgradeBuildingPopup* upgrade : open) upgrade->OnCancelPressed();
}

void NewMilestonePopup::OnDisappeared() {
    // Only the first event closes the scene; a repeated one stops here.
    if (m_closing) return;
    m_closing = true;
    Close();
}

}  // namespace Game
