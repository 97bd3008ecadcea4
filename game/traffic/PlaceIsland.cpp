/*
 * Caches one nearest-road lookup, repeating it only when the position or the labelling version
 * differs from the stored one.
 */
#include "game/traffic/PlaceIsland.h"

#include "game/traffic/RoadIslands.h"

namespace Game {

int PlaceIsland::Of(const RoadIslands& islands, const engine::Vec3& position) {
    if (m_version != islands.version() || position != m_position) {
        m_island = islands.IslandNear(position);
        m_position = position;
        m_version = islands.version();
    }
    return m_island;
}

}  // namespace Game
