/*
 * Groups crossroads joined by roads into numbered islands, so that asking whether two are linked
 * becomes a comparison of labels. Refresh merges ids in a union-find and flattens the result into
 * a table by id, which the lookups read; before the first Refresh they find no island.
 */
#include "game/traffic/RoadIslands.h"

#include <algorithm>

#include "game/traffic/Car.h"
#include "game/traffic/Crossroad.h"

namespace Game {

namespace {
int NextLabellingVersion() {
    // One counter serves all instances, so no two labellings share a version; it starts at 1,
    // leaving 0 to mean none.
    static int version = 0;
    return ++version;
}

int Root(std::vector<int>& parents, int i) {
    while (parents[static_cast<size_t>(i)] != i) {
        int& p = parents[static_cast<size_t>(i)];
        // Shortens the chain on the way: with 5 under 3 and 3 under 1, 5 is hung directly under 1.
        p = parents[static_cast<size_t>(p)];
        i = p;
    }
    return i;
}
}  // namespace

void RoadIslands::Refresh(const std::vector<engine::Ref<Crossroad>>& crossroads, int graphVersion) {
    if (graphVersion == m_graphVersion) return;
    m_graphVersion = graphVersion;
    m_version = NextLabellingVersion();

    int maxId = 0;
    for (const engine::Ref<Crossroad>& ref : crossroads)
        if (const Crossroad* c = ref.Get()) maxId = std::max(maxId, c->id);
    const size_t size = static_cast<size_t>(maxId) + 1;
    m_parents.resize(size);
    for (size_t i = 0; i < size; ++i) m_parents[i] = static_cast<int>(i);
    // Segments join both ends whichever side found them, so a one-sided link still makes one island.
    for (const engine::Ref<Crossroad>& ref : crossroads) {
        const Crossroad* c = ref.Get();
        if (!c || c->id <= 0) continue;
        for (const DirectConnection& connection : c->directConnections()) {
            const Crossroad* n = connection.node.Get();
            if (!n || n->id <= 0 || n->id > maxId) continue;
            const int a = Root(m_parents, c->id), b = Root(m_parents, n->id);
            // The smaller root wins: joining roots 2 and 5 puts 5 under 2.
            if (a != b) m_parents[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
        }
    }
    m_islandById.assign(size, kNoIsland);
    m_islandsCount = 0;
    // A set's root is its smallest id, so it is labelled before any other member reads its label.
    for (size_t i = 1; i < size; ++i) {
        const int root = Root(m_parents, static_cast<int>(i));
        if (root == static_cast<int>(i))
            m_islandById[i] = m_islandsCount++;
        else
            m_islandById[i] = m_islandById[static_cast<size_t>(root)];
    }
}

int RoadIslands::IslandOf(const Crossroad* crossroad) const {
    // A crossroad numbered after the last Refresh may lie beyond the table.
    if (!crossroad || crossroad->id <= 0 || crossroad->id >= static_cast<int>(m_islandById.size()))
        return kNoIsland;
    return m_islandById[static_cast<size_t>(crossroad->id)];
}

int RoadIslands::IslandNear(const engine::Vec3& position) const {
    const RoutePoint road = Car::NearestRoad(position);
    // Both ends of a segment share an island, so the first is enough.
    return road.offRoad() ? kNoIsland : IslandOf(road.crossroad1.Get());
}

}  // namespace Game
