#pragma once
// The connected parts of the built road graph. A car reaches only the places whose nearest road
// lies on its own island, so a job elsewhere is passed over with one table look-up instead of a
// route search. Labelled again only when the graph changes (RoutingManager's graph version).
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Game {

class Crossroad;

class RoadIslands {
public:
    // The island of a crossroad not yet labelled, or of a place with no road at all.
    static constexpr int kNoIsland = -1;

    // Labels the crossroads again when `graphVersion` is not the one last labelled.
    void Refresh(const std::vector<engine::Ref<Crossroad>>& crossroads, int graphVersion);
    int IslandOf(const Crossroad* crossroad) const;
    // The island of the built road nearest to the position. Walks every segment: keep the answer
    // (PlaceIsland) rather than ask again.
    int IslandNear(const engine::Vec3& position) const;
    // Unique to each labelling in the process (from 1): an answer kept from another is stale.
    int version() const { return m_version; }
    int islandsCount() const { return m_islandsCount; }

private:
    std::vector<int> m_islandById;  // by crossroad id
    std::vector<int> m_parents;     // the labelling's union-find, kept to reuse its memory
    int m_graphVersion = -1;
    int m_version = 0;
    int m_islandsCount = 0;
};

}  // namespace Game
