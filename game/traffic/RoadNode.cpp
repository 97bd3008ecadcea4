/*
 * Keeps a road node's neighbour list free of bad entries and linked in both directions. On waking,
 * the node takes its starting level and connection from the built-by-default flag, then repairs
 * its links and adds itself to neighbours that do not list it. LinkWith keeps the same two-way
 * rule for later edits.
 */
#include "game/traffic/RoadNode.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/Crossroad.h"

namespace Game {

void RoadNode::Reflect(engine::TypeBuilder<RoadNode>& t) {
    t.Field("m_links", &RoadNode::m_links).Field("m_isBuiltByDefault", &RoadNode::m_isBuiltByDefault);
}

void RoadNode::Awake() {
    ObjectTrackerExtensions::Track<RoadNode>(this);
    evolutionLevel = m_isBuiltByDefault ? 1 : 0;
    isConnected = m_isBuiltByDefault;
    RepairLinks();
}

// Works in two steps: filter the own list, then complete the other side. For node A, the links B,
// empty, A, B, C become B, C in that order, and B and C gain A if they lacked it. Nodes may wake
// in any order, since a link added by a neighbour passes the same checks.
void RoadNode::RepairLinks() {
    // Bad entries are dropped with a line each, so the rest of the node's roads still work.
    std::vector<engine::Ref<RoadNode>> kept;
    kept.reserve(m_links.size());
    for (const engine::Ref<RoadNode>& link : m_links) {
        RoadNode* other = link.Get();
        if (!other) {
            engine::Log::Warning(fmt::format("[Roads] Node '{}' has an empty or missing link; it is dropped",
                                             gameObject().name()));
            continue;
        }
        if (other == this) {
            engine::Log::Warning(fmt::format("[Roads] Node '{}' is linked to itself; the link is dropped",
                                             gameObject().name()));
            continue;
        }
        if (std::find(kept.begin(), kept.end(), link) != kept.end()) {
            engine::Log::Warning(fmt::format("[Roads] Node '{}' lists '{}' twice; one link is kept",
                                             gameObject().name(), other->gameObject().name()));
            continue;
        }
        kept.push_back(link);
    }
    m_links = std::move(kept);
    for (const engine::Ref<RoadNode>& link : m_links) {
        RoadNode* other = link.Get();
        const engine::Ref<RoadNode> self(this);
        // The push cannot disturb the list being walked, because links to the node itself were
        // dropped above.
        if (std::find(other->m_links.begin(), other->m_links.end(), self) == other->m_links.end())
            other->m_links.push_back(self);
    }
}

Crossroad* RoadNode::crossroad() const {
    // The flag is separate from the reference so that finding nothing is remembered too; a
    // Crossroad added after the first call is not noticed.
    if (!m_crossroadLookedUp) {
        m_crossroad = GetComponent<Crossroad>();
        m_crossroadLookedUp = true;
    }
    return m_crossroad.Get();
}

void RoadNode::LinkWith(RoadNode* other) {
    if (!other || other == this) return;
    const engine::Ref<RoadNode> self(this), ref(other);
    // Each side is checked by itself, so a one-way link is completed and a repeated call adds
    // nothing.
    if (std::find(m_links.begin(), m_links.end(), ref) == m_links.end()) m_links.push_back(ref);
    if (std::find(other->m_links.begin(), other->m_links.end(), self) == other->m_links.end())
        other->m_links.push_back(self);
}

void RoadNode::Reset() {
    m_links.clear();
}

}  // namespace Game
