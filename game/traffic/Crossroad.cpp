/*
 * Keeps one vertex's share of a distance-vector routing scheme. UpdateConnections turns the road
 * node's links into measured neighbours, and UpdateRoutes merges the neighbours' tables into this
 * one; repeated over the network, this spreads routes from neighbour to neighbour until no table
 * changes. IsConnected and NextCrossroad only read the result, so a drive is planned by asking one
 * crossroad after another for its next. Ids must be given out first, as a crossroad without a
 * positive id is neither a target nor merged from.
 */
#include "game/traffic/Crossroad.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/RoadConnectionBuilder.h"
#include "game/traffic/RoadNode.h"

namespace Game {

void Crossroad::Reflect(engine::TypeBuilder<Crossroad>& t) {
    t.Field("m_roadNode", &Crossroad::m_roadNode);
}

void Crossroad::Awake() {
    ObjectTrackerExtensions::Track<Crossroad>(this);
    if (!m_roadNode) m_roadNode = GetComponent<RoadNode>();
}

engine::Vec3 Crossroad::position() const {
    return transform().position();
}

RoadNode* Crossroad::node() const {
    return m_roadNode.Get();
}

std::vector<Crossroad*> Crossroad::connections() const {
    std::vector<Crossroad*> out;
    out.reserve(m_connections.size());
    // A neighbour that is gone comes out as null, so the list keeps the order and length of
    // m_connections.
    for (const DirectConnection& c : m_connections) out.push_back(c.node.Get());
    return out;
}

bool Crossroad::UpdateConnections() {
    RoadConnectionBuilder* builder = ObjectTracker::GetAny<RoadConnectionBuilder>();
    RoadNode* self = node();
    if (!builder || !self || !self->isConnected) return false;
    bool changed = false;
    int built = 0;
    for (const engine::Ref<RoadNode>& link : self->links()) {
        RoadNode* neighbour = link.Get();
        Crossroad* other = neighbour ? neighbour->crossroad() : nullptr;
        // Links that are not built yet are passed over and can be picked up by a later call.
        if (!other || !builder->NodesConnected(self, neighbour)) continue;
        ++built;
        const float d = glm::distance(position(), other->position());
        DirectConnection* found = nullptr;
        for (DirectConnection& c : m_connections) {
            Crossroad* known = c.node.Get();
            // Matched by routing id, as the tables are; a crossroad without an id matches itself only.
            if (known && (known == other || (other->id > 0 && known->id == other->id))) {
                found = &c;
                break;
            }
        }
        if (!found) {
            m_connections.push_back({other, d});
            changed = true;
        } else if (std::abs(found->distance - d) >= 0.01f) {
            found->distance = d;
            // The neighbour's table may be unchanged, yet every way through it now has another
            // length; -1 forces it to be merged again.
            found->mergedVersion = -1;
            engine::Log::Error("Distance between road nodes changed. Routing could be broken.");
            changed = true;
        }
    }
    // Connections are added but not removed here, so with three known and only two still built the
    // counts differ.
    if (built != static_cast<int>(m_connections.size()))
        engine::Log::Error("Some roads were destroyed? Routing could be broken.");
    return changed;
}

const Route* Crossroad::Find(int targetId) const {
    // Ids start at 1, so slot 0 stays unused. The table may be shorter than the highest id, which
    // simply means no route yet.
    if (targetId <= 0 || targetId >= static_cast<int>(m_routes.size())) return nullptr;
    const Route& r = m_routes[static_cast<size_t>(targetId)];
    return r.nextNode.IsSet() ? &r : nullptr;
}

// Needs a positive targetId, and grows the table to fit: id 7 on a table of 3 entries resizes it
// to 8, the new ones unset. That resize can move the entries, so a pointer from Find must not be
// used after this call.
void Crossroad::SetRoute(int targetId, float distance, Crossroad* next) {
    if (targetId >= static_cast<int>(m_routes.size())) m_routes.resize(static_cast<size_t>(targetId) + 1);
    Route& r = m_routes[static_cast<size_t>(targetId)];
    if (!r.nextNode.IsSet()) ++m_routesCount;
    r = Route{distance, next};
    // Neighbours compare this number with their mergedVersion to see that there is something new
    // to merge.
    ++m_routesVersion;
}

bool Crossroad::UpdateRoutes() {
    bool changed = false;
    RoadNode* self = node();
    // Runs only while no connection is known. Once there is one, further segments need a direct
    // call to UpdateConnections.
    if (self && self->isConnected && m_connections.empty()) changed = UpdateConnections();
    for (DirectConnection& c : m_connections) {
        Crossroad* n = c.node.Get();
        if (!n || n->id <= 0) continue;
        const float d = c.distance;
        const Route* direct = Find(n->id);
        if (!direct || direct->distance > d) {
            SetRoute(n->id, d, n);
            changed = true;
        }
        // Entries only get shorter, so a table merged before and unchanged since offers nothing.
        if (c.mergedVersion == n->m_routesVersion) continue;
        c.mergedVersion = n->m_routesVersion;
        const std::vector<Route>& theirs = n->m_routes;
        for (size_t k = 1; k < theirs.size(); ++k) {
            const Route& r = theirs[k];
            // A way back to this crossroad itself is no route.
            if (!r.nextNode.IsSet() || static_cast<int>(k) == id) continue;
            // If the neighbour is 3 away and knows the target at 4, the way through it is 7. That
            // replaces an entry of 9 but not one of 7: ties keep the present entry, so equal ways
            // do not keep the passes going.
            const float candidate = r.distance + d;
            const Route* mine = Find(static_cast<int>(k));
            if (!mine || candidate < mine->distance) {
                SetRoute(static_cast<int>(k), candidate, n);
                changed = true;
            }
        }
    }
    return changed;
}

bool Crossroad::IsConnected(const Crossroad* other, float& distance) const {
    const Route* r = other ? Find(other->id) : nullptr;
    // distance is written in both cases, so the caller needs no starting value.
    distance = r ? r->distance : kNoRouteDistance;
    return r != nullptr;
}

Crossroad* Crossroad::NextCrossroad(const Crossroad* target) const {
    const Route* r = target ? Find(target->id) : nullptr;
    return r ? r->nextNode.Get() : nullptr;
}

}  // namespace Game
