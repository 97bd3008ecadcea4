/*
 * Places a population on the milestone table. The total keeps the raw figure, while the rest is
 * worked out from that figure raised to at least 0. The cases come in order: unusable table, below
 * the first threshold, inside the table, past its end; each later case relies on the earlier ones
 * having returned.
 */
#include "game/city/PopulationConfigExtensions.h"

#include <algorithm>
#include <limits>

#include "engine/platform/Log.h"

namespace Game {

float PopulationSummary::populationMilestoneProgress() const {
    const float span =
        static_cast<float>(populationSinceLastMilestone) + static_cast<float>(populationTillNextMilestone);
    // Both parts are 0 for an unusable table with no people, so the division needs this check.
    return span > 0 ? static_cast<float>(populationSinceLastMilestone) / span : 0.0f;
}

PopulationSummary GetPopulationSummary(const PopulationConfig& config, int population) {
    PopulationSummary summary;
    summary.populationTotal = population;
    const int a = std::max(population, 0);
    const auto& m = config.milestones;
    if (m.empty() || m.back().populationRequired <= 0) {
        engine::Log::Error("PopulationConfig '" + config.resourcePath() +
                           "' needs milestones ending above 0");
        summary.populationSinceLastMilestone = a;
        return summary;
    }
    const int first = m.front().populationRequired;
    const int last = m.back().populationRequired;
    const int count = static_cast<int>(m.size());
    if (a < first) {
        summary.populationSinceLastMilestone = a;
        summary.populationTillNextMilestone = first - a;
        return summary;
    }
    if (a < last) {
        // The largest threshold reached and the smallest ahead; for an ascending table this is the
        // interval m[i - 1] <= a < m[i] with number i.
        int reached = 0, previous = first, next = last;
        for (const Milestone& milestone : m) {
            const int threshold = milestone.populationRequired;
            if (threshold <= a) {
                // With thresholds 10, 30 and 60, a population of 45 reaches 2, so previous is 30,
                // next is 60 and both distances are 15.
                ++reached;
                previous = std::max(previous, threshold);
            } else {
                next = std::min(next, threshold);
            }
        }
        summary.currentMilestoneNumber = reached;
        summary.populationSinceLastMilestone = a - previous;
        summary.populationTillNextMilestone = next - a;
        return summary;
    }
    // Same thresholds, population 150: the 90 beyond 60 hold one full repeat with 30 left over, so
    // the number is 3 + 1 = 4, with 30 people gained and 30 to go. The early check on the last
    // threshold keeps this divisor above 0.
    const int beyond = a - last;
    const int repeats = beyond / last;
    summary.currentMilestoneNumber =
        repeats > std::numeric_limits<int>::max() - count ? std::numeric_limits<int>::max() : count + repeats;
    summary.populationSinceLastMilestone = beyond % last;
    summary.populationTillNextMilestone = last - beyond % last;
    return summary;
}

}  // namespace Game
