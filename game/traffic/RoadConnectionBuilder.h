#pragma once
// Decides which road segments exist and grow. From every node that the network has reached and
// that lies inside the buildings' road influence, segments grow to all its neighbours; a segment
// takes the lower level of its two nodes (at least 1). One per gameplay scene.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/BuildingsInfluenceCalculator.h"
#include "game/city/IHappinessSource.h"

namespace Game {

class ISubscription;
class RoadConnection;
class RoadNode;
struct OnRoadConnectionBuilt;

class RoadConnectionBuilder : public IHappinessSource {
public:
    // Recomputes the nodes' levels from the influence, then grows segments from every reached,
    // influenced node. Not animated (start-up): the network spreads at once, silently.
    void UpdateRoads(bool animated);
    void BuildConnection(RoadNode* n1, RoadNode* n2, bool animated);
    // The pair's segment, made from the template when there is none; null without nodes.
    RoadConnection* GetOrCreateRoadConnection(RoadNode* n1, RoadNode* n2);
    // True only when a live segment is stored for the pair; out is null otherwise.
    bool TryGetRoadConnection(const RoadNode* n1, const RoadNode* n2, RoadConnection*& out) const;
    // The segment's level, 0 when there is none.
    int RoadEvolutionLevel(const RoadNode* n1, const RoadNode* n2) const;
    // A segment exists for the pair and is built.
    bool NodesConnected(const RoadNode* n1, const RoadNode* n2) const;
    // Segments made so far, built or still growing.
    int ConnectionsTotal() const { return static_cast<int>(m_roadConnections.size()); }

    // Every segment made so far, in no particular order (for the state dump and tools).
    template <class Visit>
    void ForEachConnection(Visit&& visit) const {
        for (const auto& [key, segment] : m_roadConnections)
            if (RoadConnection* c = segment.connection.Get()) visit(*c, segment.a.Get(), segment.b.Get());
    }

    void AddHappinessCounts(HappinessCounts& counts) const override;

    static void Reflect(engine::TypeBuilder<RoadConnectionBuilder>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    struct Segment {
        engine::Ref<RoadConnection> connection;
        engine::Ref<RoadNode> a, b;  // a has the smaller instance id
    };
    static uint64_t PairKey(const RoadNode* n1, const RoadNode* n2);
    void ForceConnect();
    void BuildFromBuffer(bool animated);
    void OnRoadConnectionBuiltEvent(const OnRoadConnectionBuilt& e);
    void ReportBadNodes() const;
    RoadConnection* MakeSegmentObject();

    engine::TemplateRef m_roadConnectionPrefab;
    engine::Ref<engine::Transform> m_container;
    std::shared_ptr<ISubscription> m_onSlotBuildingUpgraded;
    std::shared_ptr<ISubscription> m_onRoadConnectionBuilt;
    std::vector<RoadNode*> m_roadNodesBuffer;
    std::unordered_map<uint64_t, Segment> m_roadConnections;
    BuildingsInfluenceCalculator m_influenceCalculator;
    bool m_reportedBadTemplate = false;
    int m_buildDepth = 0;
};

}  // namespace Game
