/*
 * Answers questions about one house kind from its data: the range of its levels, a random turn,
 * and the model to show. The queries change nothing in the config, but the random ones advance the
 * shared random source.
 */
#include "game/economy/HouseConfig.h"

#include <algorithm>

#include "engine/platform/Rng.h"

namespace Game {

int HouseConfig::GetMinLevel() const {
    // The starting value doubles as the answer for an empty list.
    int level = 999999;
    for (const VisualByLevel& visual : visuals) level = std::min(level, visual.level);
    return level;
}

int HouseConfig::GetMaxLevel() const {
    // front() needs an entry. Starting from a real level instead of 0 also gives the right maximum
    // when all levels are negative: -3 and -1 give -1.
    if (visuals.empty()) return 0;
    int level = visuals.front().level;
    for (const VisualByLevel& visual : visuals) level = std::max(level, visual.level);
    return level;
}

float HouseConfig::RandomRotationDegrees() const {
    if (allowedRotationFixed) {
        if (allowedRotationFixedOptions.empty()) return 0.0f;
        // An int count selects whole-number draws, used here as an index from 0 to count - 1.
        const int count = static_cast<int>(allowedRotationFixedOptions.size());
        return allowedRotationFixedOptions[static_cast<size_t>(engine::Random::Range(0, count))];
    }
    return engine::Random::Range(allowedRotationRandom.x, allowedRotationRandom.y);
}

engine::Quat HouseConfig::randomRotation() const {
    // Only the y angle varies, so the house stays upright.
    return engine::QuatFromEulerDegrees({0.0f, RandomRotationDegrees(), 0.0f});
}

// Picks the highest entry not above the power level, then a variant by evolution. With levels 1, 3
// and 6, power level 4 picks the entry for 3.
engine::TemplateRef HouseConfig::GetVisualPrefab(int influencePowerLevel,
                                                 int strongestEvolutionNumber) const {
    const VisualByLevel* best = nullptr;
    for (const VisualByLevel& visual : visuals) {
        if (visual.level <= 0 || visual.level > influencePowerLevel) continue;
        // Strictly higher: on equal levels the first entry wins.
        if (!best || visual.level > best->level) best = &visual;
    }
    // An empty best entry gives no model; there is no fall back to a lower level.
    if (!best || best->visualPrefabs.empty()) return {};
    const int last = static_cast<int>(best->visualPrefabs.size()) - 1;
    // Evolution numbers start at 1. With three prefabs, number 2 gives index 1, number 5 is held
    // at index 2 and number 0 at index 0.
    const int index = std::clamp(strongestEvolutionNumber - 1, 0, last);
    return best->visualPrefabs[static_cast<size_t>(index)];
}

void HouseConfig::Reflect(engine::TypeBuilder<HouseConfig>& t) {
    t.Field("blockSize", &HouseConfig::blockSize)
        .Field("allowedRotationFixed", &HouseConfig::allowedRotationFixed)
        .Field("allowedRotationRandom", &HouseConfig::allowedRotationRandom)
        .Field("allowedRotationFixedOptions", &HouseConfig::allowedRotationFixedOptions)
        .Field("burntVisuals", &HouseConfig::burntVisuals)
        .Field("visuals", &HouseConfig::visuals);
}

}  // namespace Game
