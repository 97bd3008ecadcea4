#pragma once
// A point of the authored road graph. Its links name the neighbours a segment may grow to; they are
// repaired and made symmetric when the node wakes. Once the network reaches the node it stays
// connected, and its evolution level (from the buildings' road influence) only rises.
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class Crossroad;

class RoadNode : public engine::Component {
public:
    // The repaired neighbour list; entries are live nodes other than this one.
    const std::vector<engine::Ref<RoadNode>>& links() const { return m_links; }
    bool isBuiltByDefault() const { return m_isBuiltByDefault; }

    // 0 = outside the road influence of buildings.
    int evolutionLevel = 0;
    // The road network has reached this node.
    bool isConnected = false;

    // The Crossroad on the same object, or null (looked up once).
    Crossroad* crossroad() const;

    // Editing aids: link both ways, or forget every link.
    void LinkWith(RoadNode* other);
    void Reset();

    static void Reflect(engine::TypeBuilder<RoadNode>& t);

protected:
    void Awake() override;

private:
    void RepairLinks();

    std::vector<engine::Ref<RoadNode>> m_links;
    bool m_isBuiltByDefault = false;

    mutable engine::Ref<Crossroad> m_crossroad;
    mutable bool m_crossroadLookedUp = false;
};

}  // namespace Game
