/*
 * Flattens the tracked slots into a list of circular areas and sums those areas at a given point.
 * Prepare fixes the influence type and takes a snapshot, and queries read only that snapshot. It
 * therefore has to run before the first query and again after slots move or progress changes.
 */
#include "game/city/BuildingsInfluenceCalculator.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "game/city/BuildingSlot.h"
#include "game/city/CityServices.h"
#include "game/city/SlotProgressExtensionsInfluence.h"
#include "game/core/ObjectTracker.h"

namespace Game {

void BuildingsInfluenceCalculator::Prepare(InfluenceType influenceType) {
    // Cleared before the configuration check, so without a configuration every point gets an
    // influence of 0 instead of stale values.
    m_areasBuffer.clear();
    const AllBuildingsConfig* config = CityServices::BuildingsConfig();
    if (!config) return;
    const BuildingsEvolutionConfig& table = config->GetEvolutionConfig();
    const size_t needed =
        table.UsableEvolutions().size() * static_cast<size_t>(ObjectTracker::Count<BuildingSlot>());
    if (m_areasBuffer.capacity() < needed) m_areasBuffer.reserve(needed + 1);
    for (BuildingSlot* slot : ObjectTracker::Get<BuildingSlot>()) {
        const SlotProgress& record = slot->progress();
        const int evolutions = BuildingsConfigExtensionsEvolution::GetEvolutionInfo(
                                   table, GetPowerLevelForInfluence(record, influenceType))
                                   .currentEvolutionNumber;
        const engine::Vec3 position = slot->transform().position();
        // Earlier evolutions keep their own areas, so a building at evolution 3 can add up to
        // three overlapping ones.
        for (int e = 1; e <= evolutions; ++e) {
            const float radius = GetBuildingInfluenceRadius(record, influenceType, *config, e);
            // An area without extent covers nothing (and would divide by zero below).
            if (!(radius > 0)) continue;
            m_areasBuffer.push_back(
                {position, e, slot, radius, GetBuildingInfluenceValue(record, influenceType, *config, e)});
        }
    }
}

BuildingInfluence BuildingsInfluenceCalculator::GetTotalInfluenceForPoint(
    const engine::Vec3& worldPosition) const {
    float total = 0;
    float bestDistance = 999999;
    BuildingInfluence result;
    for (const Area& area : m_areasBuffer) {
        const float d = glm::distance(worldPosition, area.worldPosition);
        if (d > area.influenceRadius) continue;  // an area reaches exactly to its radius
        // The highest evolution wins and distance only breaks ties. A higher one also replaces
        // bestDistance when it is farther away.
        if (area.evolutionNumber > result.strongestEvolutionNumber ||
            (area.evolutionNumber == result.strongestEvolutionNumber && d < bestDistance)) {
            result.strongestEvolutionNumber = area.evolutionNumber;
            result.strongestBuildingSlot = area.buildingSlot;
            bestDistance = d;
        }
        const float ratio = d / area.influenceRadius;
        const float ratio2 = ratio * ratio;
        // The fifth power keeps the area nearly full and lets it fall steeply at its edge.
        total += area.influenceValue * (1 - ratio2 * ratio2 * ratio);
    }
    // Any total above 0.001 is raised to at least 1: 0.3 becomes 1, while 2.5 stays.
    result.influence = total <= 0.001f ? total : std::max(total, 1.0f);
    return result;
}

}  // namespace Game
