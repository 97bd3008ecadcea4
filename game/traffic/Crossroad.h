#pragma once
// The routing vertex on a road node: its id, the built segments that leave it and its routing
// table (target id -> shortest known way and first neighbour), filled by RoutingManager's passes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/traffic/DirectConnection.h"
#include "game/traffic/Route.h"

namespace Game {

class RoadNode;

class Crossroad : public engine::Component {
public:
    // What IsConnected reports as the distance when there is no way.
    static constexpr float kNoRouteDistance = 100500.0f;

    // Given out by RoutingManager: 1, 2, 3, ... in tracker order; -1 until then.
    int id = -1;

    engine::Vec3 position() const;
    RoadNode* node() const;
    // The neighbours at the ends of the built segments, as a new list (allocates; not per frame).
    std::vector<Crossroad*> connections() const;
    const std::vector<DirectConnection>& directConnections() const { return m_connections; }
    int connectionsCount() const { return static_cast<int>(m_connections.size()); }
    // Exactly one built segment leaves it: an entry to the city.
    bool isDeadlock() const { return m_connections.size() == 1; }

    // Indexed by target id; an entry is present when its nextNode is set.
    const std::vector<Route>& routes() const { return m_routes; }
    int routsCount() const { return m_routesCount; }
    // Rises with every change of the table.
    int routesVersion() const { return m_routesVersion; }

    // Adds the built segments found since the last call, in link order. True when one was added
    // or its length changed.
    bool UpdateConnections();
    // One relaxation step over the neighbours' tables; true when this table changed.
    bool UpdateRoutes();
    // True with the table's distance when there is an entry for other; else false and 100500.
    bool IsConnected(const Crossroad* other, float& distance) const;
    // The neighbour to drive to first towards target, or null when the table has no entry.
    Crossroad* NextCrossroad(const Crossroad* target) const;

    static void Reflect(engine::TypeBuilder<Crossroad>& t);

protected:
    void Awake() override;

private:
    const Route* Find(int targetId) const;
    void SetRoute(int targetId, float distance, Crossroad* next);

    engine::Ref<RoadNode> m_roadNode;
    std::vector<Route> m_routes;
    int m_routesCount = 0;
    int m_routesVersion = 0;
    std::vector<DirectConnection> m_connections;
};

}  // namespace Game
