/*
 * Samples the city's damage at intervals and turns it into one happiness number. The tracked
 * sources add their counts to a shared total, the counts become two percentages, and each
 * percentage is looked up on its own curve. The sum of both values is rounded up, held at the
 * minimum and handed to the indicator.
 */
#include "game/city/HappinessCalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "game/city/HappinessIndicator.h"
#include "game/core/ObjectTracker.h"

namespace Game {

void HappinessCalculator::HappinessInfluence::Reflect(engine::TypeBuilder<HappinessInfluence>& t) {
    t.Field("percent", &HappinessInfluence::percent).Field("value", &HappinessInfluence::value);
}

void HappinessCalculator::Reflect(engine::TypeBuilder<HappinessCalculator>& t) {
    t.Field("m_indicator", &HappinessCalculator::m_indicator)
        .Field("m_updateInterval", &HappinessCalculator::m_updateInterval)
        .Field("m_destroyedBuildingsInfluence", &HappinessCalculator::m_destroyedBuildingsInfluence)
        .Field("m_destroyedRoadsInfluence", &HappinessCalculator::m_destroyedRoadsInfluence)
        .Field("m_minHappinessValue", &HappinessCalculator::m_minHappinessValue);
}

// The points must be sorted by percent. With (0, 50) and (40, 10), 10 percent gives t = 0.25 and a
// value of 40.
float HappinessCalculator::CalculateInfluence(const std::vector<HappinessInfluence>& points, float percent) {
    if (points.empty()) return 0;
    if (percent <= points.front().percent) return points.front().value;
    if (percent >= points.back().percent) return points.back().value;
    // The two checks above leave percent between the ends, so the search stops at the last point
    // at the latest.
    size_t k = 1;
    while (k < points.size() && points[k].percent < percent) ++k;
    const HappinessInfluence& low = points[k - 1];
    const HappinessInfluence& high = points[k];
    const float span = high.percent - low.percent;
    if (!(span > 0)) return high.value;  // unsorted or repeated points: no slope to follow
    const float t = (percent - low.percent) / span;
    return high.value * t + (1 - t) * low.value;
}

// Sources add to the same struct, so a source must increase the counts, not overwrite them.
HappinessCounts HappinessCalculator::GatherCounts() {
    HappinessCounts counts;
    for (IHappinessSource* source : ObjectTracker::Get<IHappinessSource>())
        source->AddHappinessCounts(counts);
    return counts;
}

// Burning and burnt houses weigh the same: 1 burnt and 1 burning of 10 is 20 percent. A total of
// zero counts as undamaged, which avoids dividing by zero.
int HappinessCalculator::CalculateHappiness(const HappinessCounts& counts) const {
    const float roadPercent =
        counts.roadConnections > 0
            ? static_cast<float>(counts.damagedRoads) / static_cast<float>(counts.roadConnections) * 100.0f
            : 0.0f;
    const float housePercent = counts.housesTotal > 0
                                   ? static_cast<float>(counts.housesBurnt + counts.housesBurning) /
                                         static_cast<float>(counts.housesTotal) * 100.0f
                                   : 0.0f;
    // Rounded once, after adding: 40.2 + 30.3 gives 71, where rounding each part would give 72.
    const float sum = std::ceil(CalculateInfluence(m_destroyedRoadsInfluence, roadPercent) +
                                CalculateInfluence(m_destroyedBuildingsInfluence, housePercent));
    // Converting a float outside int's range is undefined. The upper bound is halved because the
    // largest int rounds up to 2^31 as a float, which no longer fits.
    const float bounded =
        std::clamp(std::isfinite(sum) ? sum : 0.0f, static_cast<float>(std::numeric_limits<int>::min()),
                   static_cast<float>(std::numeric_limits<int>::max() / 2));
    return std::max(static_cast<int>(bounded), m_minHappinessValue);
}

void HappinessCalculator::Update() {
    // The timer starts at 0, so the first update already calculates.
    m_timer -= engine::Engine::Get().deltaTime();
    if (m_timer > 0) return;
    m_timer = m_updateInterval;
    const int happiness = CalculateHappiness(GatherCounts());
    if (HappinessIndicator* indicator = m_indicator.Get()) indicator->SetValue(happiness);
}

}  // namespace Game
