/*
 * Builds the texts that name a population milestone's requirement. Both text functions get their
 * number from Threshold, so they agree on how numbers outside the table are treated, and
 * LockedSlotText wraps RequirementText.
 */
#include "game/feedback/MilestoneLabel.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/PopulationConfig.h"

namespace Game {

int MilestoneLabel::Threshold(const PopulationConfig* config, int milestoneNumber) {
    if (!config || config->milestones.empty()) {
        engine::Log::Warning("MilestoneLabel: no population milestones to name milestone " +
                             std::to_string(milestoneNumber) + "; showing 0");
        return 0;
    }
    // The list is not empty here, so last is at least 0 and the clamp has a valid range. Signed
    // numbers let milestone 0 become -1 and clamp to 0; with three milestones, number 5 becomes 4
    // and clamps to 2.
    const int last = static_cast<int>(config->milestones.size()) - 1;
    const int index = std::clamp(milestoneNumber - 1, 0, last);
    return config->milestones[static_cast<size_t>(index)].populationRequired;
}

std::string MilestoneLabel::RequirementText(const PopulationConfig* config, int milestoneNumber) {
    return "<sprite name=\"PopulationWhite\"> " +
           BigNumbers::FormatPopulation(static_cast<float>(Threshold(config, milestoneNumber)));
}

std::string MilestoneLabel::LockedSlotText(const PopulationConfig* config, int milestoneNumber,
                                           int currentPopulation) {
    return "Opens at " + RequirementText(config, milestoneNumber) + " (now " +
           BigNumbers::FormatPopulation(static_cast<float>(currentPopulation)) + ")";
}

}  // namespace Game
