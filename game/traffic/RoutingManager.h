#pragma once
// Fills the crossroads' routing tables by distance-vector relaxation, at most ten passes over all
// crossroads a frame, until a pass changes nothing; a newly built segment restarts it. One per
// gameplay scene.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/traffic/RoadIslands.h"

namespace Game {

class Crossroad;
class ISubscription;

class RoutingManager : public engine::Component {
public:
    static constexpr int kPassesPerFrame = 10;

    bool routingTablesReady() const { return m_routingTablesReady; }
    int crossroadsCount() const { return m_crossroadsCount; }
    int iterationsCounter() const { return m_iterationsCounter; }
    // The passes the last relaxation took until it settled (the count it logged).
    int lastSettledPasses() const { return m_lastSettledPasses; }
    // Rises whenever crossroads or their built segments may have changed.
    int graphVersion() const { return m_graphVersion; }
    // The road islands of the graph as it is now (labelled again first when it changed).
    const RoadIslands& islands();

    // Gives ids to the crossroads that have none, in tracker order.
    void UpdateCrossroadsIds();
    // True when any crossroad found a new or changed built segment.
    bool UpdateCrossroadsConnections();
    // One relaxation pass over every crossroad; true when any table changed.
    bool UpdateRoutes();
    // Runs up to kPassesPerFrame passes now (what a frame does while the tables are not ready).
    void RelaxForOneFrame();

    static void Reflect(engine::TypeBuilder<RoutingManager>&) {}

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void OnConnectionBuilt();

    int m_crossroadsCount = 0;
    bool m_routingTablesReady = false;
    std::shared_ptr<ISubscription> m_onRoadConnectionBuilt;
    int m_iterationsCounter = 0;
    int m_lastSettledPasses = 0;
    int m_graphVersion = 0;
    RoadIslands m_islands;
    // The tracker's crossroads in its order, taken when ids are given out, so the passes do not
    // walk the tracker.
    std::vector<engine::Ref<Crossroad>> m_crossroads;
};

}  // namespace Game
