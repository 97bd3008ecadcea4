/*
 * Turns the buildings' influence into node levels and spreads road segments from connected nodes
 * along their links. At start-up the network is joined without animation in repeated passes; later
 * a building's level change recomputes the levels and starts animated growth. A segment that
 * completes posts an event, which comes back here and continues from the node it reached, so the
 * roads advance one segment at a time. Full updates and events share one node buffer, and the
 * build depth tells an event whether a walk over it is under way.
 */
#include "game/traffic/RoadConnectionBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Template.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/core/Services.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/RoadConnection.h"
#include "game/traffic/RoadNode.h"

namespace Game {

namespace {
// Two nodes closer than this stand at the same place.
constexpr float kSamePlace = 0.01f;
}  // namespace

void RoadConnectionBuilder::Reflect(engine::TypeBuilder<RoadConnectionBuilder>& t) {
    t.Field("m_roadConnectionPrefab", &RoadConnectionBuilder::m_roadConnectionPrefab)
        .Field("m_container", &RoadConnectionBuilder::m_container);
}

void RoadConnectionBuilder::Awake() {
    // Tracked under both types, so a search for the builder and one for happiness sources each
    // find it.
    ObjectTrackerExtensions::Track<RoadConnectionBuilder>(this);
    ObjectTrackerExtensions::Track<IHappinessSource>(this);
}

void RoadConnectionBuilder::OnEnable() {
    IEventBus* bus = Services::Get<IEventBus>();
    // The start-up network is still built in Start; only later upgrades and finished segments go
    // unheard.
    if (!bus) {
        engine::Log::Warning("[Roads] No event bus: roads will not grow during play");
        return;
    }
    m_onSlotBuildingUpgraded = bus->Subscribe<OnBuildingSlotLevelChanged>(
        [this](const OnBuildingSlotLevelChanged&) { UpdateRoads(true); });
    m_onRoadConnectionBuilt = bus->Subscribe<OnRoadConnectionBuilt>(
        [this](const OnRoadConnectionBuilt& e) { OnRoadConnectionBuiltEvent(e); });
}

void RoadConnectionBuilder::OnDisable() {
    for (auto* subscription : {&m_onSlotBuildingUpgraded, &m_onRoadConnectionBuilt}) {
        if (*subscription) (*subscription)->Unsubscribe();
        // Dropping the handle as well leaves the members empty until OnEnable subscribes again.
        subscription->reset();
    }
}

void RoadConnectionBuilder::Start() {
    // The container must exist before UpdateRoads, which parents new segments to it.
    if (!m_container) {
        engine::GameObject* container = engine::GameObject::Create("RoadConnections");
        m_container = &container->transform();
    }
    ReportBadNodes();
    UpdateRoads(false);
}

void RoadConnectionBuilder::ReportBadNodes() const {
    // Nodes go into cells of the same-place distance, so each is compared only with the nodes of
    // the cells around it (every node against every other took a fifth of a big city's first frame).
    // Pairs are still reported in the order of the tracker.
    auto cellOf = [](float v) { return static_cast<int64_t>(std::floor(v / kSamePlace)); };
    // Different cells may share a key, so a match is only a candidate until its distance is
    // measured.
    auto keyOf = [](int64_t x, int64_t y, int64_t z) {
        return (static_cast<uint64_t>(x) * 73856093u) ^ (static_cast<uint64_t>(y) * 19349663u) ^
               (static_cast<uint64_t>(z) * 83492791u);
    };
    std::vector<RoadNode*> nodes;
    std::unordered_multimap<uint64_t, size_t> cells;
    std::vector<size_t> near;
    for (RoadNode* node : ObjectTracker::Get<RoadNode>()) {
        if (!node->crossroad())
            engine::Log::Warning(
                fmt::format("[Roads] Node '{}' has no Crossroad: cars cannot route through it",
                            node->gameObject().name()));
        const engine::Vec3 p = node->transform().position();
        const int64_t cx = cellOf(p.x), cy = cellOf(p.y), cz = cellOf(p.z);
        near.clear();
        // Nodes closer than one cell width differ by at most one cell on each axis, so these 27
        // cells cover all possible matches.
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto [from, to] = cells.equal_range(keyOf(cx + dx, cy + dy, cz + dz));
                    for (auto it = from; it != to; ++it)
                        if (glm::distance(p, nodes[it->second]->transform().position()) < kSamePlace)
                            near.push_back(it->second);
                }
        // Sorting the indices restores the tracker's order; duplicates appear when two of the
        // searched cells have the same key.
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (size_t other : near)
            engine::Log::Warning(fmt::format("[Roads] Nodes '{}' and '{}' stand at the same place",
                                             nodes[other]->gameObject().name(), node->gameObject().name()));
        // Stored after its own search, so a node never meets itself and each pair is reported
        // once, by the later node.
        cells.emplace(keyOf(cx, cy, cz), nodes.size());
        nodes.push_back(node);
    }
}

uint64_t RoadConnectionBuilder::PairKey(const RoadNode* n1, const RoadNode* n2) {
    auto a = static_cast<uint32_t>(n1->GetInstanceID());
    auto b = static_cast<uint32_t>(n2->GetInstanceID());
    // Ordering the ids makes the key independent of direction: 7 and 3, or 3 and 7, both give 3 in
    // the high half and 7 in the low half.
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

void RoadConnectionBuilder::UpdateRoads(bool animated) {
    m_influenceCalculator.Prepare(InfluenceType::Roads);
    for (RoadNode* node : ObjectTracker::Get<RoadNode>()) {
        const BuildingInfluence influence =
            m_influenceCalculator.GetTotalInfluenceForPoint(node->transform().position());
        // A node keeps the highest level it has had: at level 3, an influence of 1 leaves it at 3,
        // so roads do not shrink back.
        node->evolutionLevel = std::max(node->evolutionLevel, influence.strongestEvolutionNumber);
    }
    // Runs before the buffer is filled, because it marks the nodes it reaches as connected and
    // they must be collected too.
    if (!animated) ForceConnect();
    m_roadNodesBuffer.clear();
    for (RoadNode* node : ObjectTracker::Get<RoadNode>())
        if (node->evolutionLevel > 0 && node->isConnected) m_roadNodesBuffer.push_back(node);
    BuildFromBuffer(animated);
}

void RoadConnectionBuilder::ForceConnect() {
    // Each pass connects at least one node until none is left to reach, so this ends.
    bool metUnconnected = true;
    while (metUnconnected) {
        metUnconnected = false;
        // If the tracker lists C, B, A and only A is connected in the chain A-B-C, the first pass
        // reaches B, the second C, and the third meets nothing new and ends the loop.
        for (RoadNode* n1 : ObjectTracker::Get<RoadNode>()) {
            if (n1->evolutionLevel <= 0 || !n1->isConnected) continue;
            for (const engine::Ref<RoadNode>& link : n1->links()) {
                RoadNode* n2 = link.Get();
                if (!n2) continue;
                if (!n2->isConnected) metUnconnected = true;
                BuildConnection(n1, n2, false);
            }
        }
    }
}

void RoadConnectionBuilder::BuildFromBuffer(bool animated) {
    // A segment that completes inside this walk (one without lines) posts its event at once; that
    // node joins the end of this walk instead of restarting it. Entries are read by index, since
    // the buffer may grow.
    ++m_buildDepth;
    for (size_t i = 0; i < m_roadNodesBuffer.size(); ++i) {
        RoadNode* n1 = m_roadNodesBuffer[i];
        // The buffer holds plain pointers, so a node destroyed since it was added has to be
        // skipped.
        if (!engine::IsAlive(n1)) continue;
        // The links are fetched anew on each turn, since BuildConnection can run event handlers
        // before it returns.
        for (size_t k = 0; k < n1->links().size(); ++k)
            if (RoadNode* n2 = n1->links()[k].Get()) BuildConnection(n1, n2, animated);
    }
    --m_buildDepth;
}

void RoadConnectionBuilder::OnRoadConnectionBuiltEvent(const OnRoadConnectionBuilt& e) {
    RoadNode* node = e.toNode.Get();
    // A node outside the influence can be reached but has level 0, so growth stops there.
    const bool spreads = node && node->evolutionLevel > 0 && node->isConnected;
    if (m_buildDepth > 0) {
        if (spreads) m_roadNodesBuffer.push_back(node);
        return;
    }
    // No walk is running here, so entries left from the last one can go; if the node does not
    // spread, the walk below has nothing to do.
    m_roadNodesBuffer.clear();
    if (spreads) m_roadNodesBuffer.push_back(node);
    BuildFromBuffer(true);
}

void RoadConnectionBuilder::BuildConnection(RoadNode* n1, RoadNode* n2, bool animated) {
    if (!n1 || !n2) return;
    int level = std::min(n1->evolutionLevel, n2->evolutionLevel);
    // Levels 3 and 2 give 2, while 3 and 0 give 1: a road may reach one node beyond the influence.
    if (level < 2) level = 1;
    if (RoadConnection* segment = GetOrCreateRoadConnection(n1, n2)) segment->Show(n1, n2, level, animated);
}

RoadConnection* RoadConnectionBuilder::MakeSegmentObject() {
    engine::Transform* parent = m_container.Get();
    if (m_roadConnectionPrefab) {
        if (engine::GameObject* made = engine::Instantiate(m_roadConnectionPrefab, parent)) {
            if (auto* segment = made->GetComponent<RoadConnection>()) return segment;
            // An instance without the component is useless here and would otherwise stay in the
            // container.
            engine::Object::Destroy(made);
        }
    }
    // Reported once per builder, although each later segment takes this way too.
    if (!m_reportedBadTemplate) {
        m_reportedBadTemplate = true;
        engine::Log::Error(
            "[Roads] The road segment template is missing or has no RoadConnection; segments are made bare");
    }
    // A bare segment has no lines to draw but still opens the road for cars.
    engine::GameObject* bare = engine::GameObject::Create("RoadConnection");
    if (parent) bare->transform().SetParent(parent, false);
    return bare->AddComponent<RoadConnection>();
}

RoadConnection* RoadConnectionBuilder::GetOrCreateRoadConnection(RoadNode* n1, RoadNode* n2) {
    if (!n1 || !n2 || n1 == n2) return nullptr;
    // This adds an empty entry for a new pair and finds the old one for a pair whose segment was
    // destroyed, which is then refilled. The reference stays valid if the map grows meanwhile.
    Segment& segment = m_roadConnections[PairKey(n1, n2)];
    if (RoadConnection* live = segment.connection.Get()) return live;
    RoadConnection* made = MakeSegmentObject();
    const bool firstSmaller = n1->GetInstanceID() < n2->GetInstanceID();
    // The ends are stored by id, so the name below is the same whichever node asked first.
    segment = Segment{made, firstSmaller ? n1 : n2, firstSmaller ? n2 : n1};
    made->gameObject().SetName(
        fmt::format("Road {} - {}", segment.a->gameObject().name(), segment.b->gameObject().name()));
    return made;
}

bool RoadConnectionBuilder::TryGetRoadConnection(const RoadNode* n1, const RoadNode* n2,
                                                 RoadConnection*& out) const {
    out = nullptr;
    if (!n1 || !n2) return false;
    // A find adds no entry, whereas indexing would create one that ConnectionsTotal then counts.
    const auto found = m_roadConnections.find(PairKey(n1, n2));
    if (found == m_roadConnections.end()) return false;
    out = found->second.connection.Get();
    return out != nullptr;
}

int RoadConnectionBuilder::RoadEvolutionLevel(const RoadNode* n1, const RoadNode* n2) const {
    RoadConnection* segment = nullptr;
    // The level is the requested one, so it is reported while the segment is still growing;
    // NodesConnected waits until it is built.
    return TryGetRoadConnection(n1, n2, segment) ? segment->evolutionLevel : 0;
}

bool RoadConnectionBuilder::NodesConnected(const RoadNode* n1, const RoadNode* n2) const {
    RoadConnection* segment = nullptr;
    return TryGetRoadConnection(n1, n2, segment) && segment->isBuilt;
}

void RoadConnectionBuilder::AddHappinessCounts(HappinessCounts& counts) const {
    counts.roadConnections += ConnectionsTotal();
}

}  // namespace Game
