/*
 * Keeps the crossroad list, the routing tables and the graph version in step with the built roads.
 * Start and each built-segment event collect the crossroads, then refresh their connections; a
 * change found by the event clears the ready flag. Update then runs relaxation passes until one
 * changes nothing. The island labels are brought up to date only when asked for, by comparing
 * graph versions.
 */
#include "game/traffic/RoutingManager.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/core/Services.h"
#include "game/traffic/Crossroad.h"

namespace Game {

void RoutingManager::Awake() {
    // Found by tools (the state dump) through the tracker.
    ObjectTrackerExtensions::Track<RoutingManager>(this);
}

void RoutingManager::OnEnable() {
    if (IEventBus* bus = Services::Get<IEventBus>())
        m_onRoadConnectionBuilt = bus->Subscribe<OnRoadConnectionBuilt>(
            [this](const OnRoadConnectionBuilt&) { OnConnectionBuilt(); });
    else
        engine::Log::Warning("[Routing] No event bus: routes will not follow new roads");
}

void RoutingManager::OnDisable() {
    if (m_onRoadConnectionBuilt) m_onRoadConnectionBuilt->Unsubscribe();
    m_onRoadConnectionBuilt.reset();
}

// The ids come first because that call also fills the list the connection update walks. The ready
// flag starts false, so Update begins relaxing without being told.
void RoutingManager::Start() {
    UpdateCrossroadsIds();
    UpdateCrossroadsConnections();
}

void RoutingManager::UpdateCrossroadsIds() {
    const size_t before = m_crossroads.size();
    bool named = false;
    m_crossroads.clear();
    for (Crossroad* crossroad : ObjectTracker::Get<Crossroad>()) {
        // Ids start at 1 and one already given is kept, so running this again does not renumber
        // the graph.
        if (crossroad->id <= 0) {
            crossroad->id = ++m_crossroadsCount;
            named = true;
        }
        m_crossroads.emplace_back(crossroad);
    }
    // Every built segment raises this; the islands are labelled again only for a real change.
    if (named || m_crossroads.size() != before) ++m_graphVersion;
}

bool RoutingManager::UpdateCrossroadsConnections() {
    bool changed = false;
    // The call stands before the "or", so it still runs for the crossroads after the first change.
    for (const engine::Ref<Crossroad>& ref : m_crossroads)
        if (Crossroad* crossroad = ref.Get()) changed = crossroad->UpdateConnections() || changed;
    if (changed) ++m_graphVersion;
    return changed;
}

bool RoutingManager::UpdateRoutes() {
    bool changed = false;
    bool segmentsFound = false;
    for (const engine::Ref<Crossroad>& ref : m_crossroads)
        if (Crossroad* crossroad = ref.Get()) {
            // A crossroad with no segments yet looks for them in its pass.
            const int before = crossroad->connectionsCount();
            changed = crossroad->UpdateRoutes() || changed;
            segmentsFound = segmentsFound || crossroad->connectionsCount() != before;
        }
    if (segmentsFound) ++m_graphVersion;
    ++m_iterationsCounter;
    return changed;
}

void RoutingManager::OnConnectionBuilt() {
    UpdateCrossroadsIds();
    // The flag is only ever cleared here; an event that changes no connection leaves settled
    // tables, or a relaxation in progress, as they are.
    if (UpdateCrossroadsConnections()) m_routingTablesReady = false;
}

// The final pass, which changes nothing, is counted too. With 22 changing passes the 23rd settles:
// frames run 10, 10 and 3 passes, and 23 is logged. A segment built midway does not reset the
// counter.
void RoutingManager::RelaxForOneFrame() {
    for (int pass = 0; pass < kPassesPerFrame && !m_routingTablesReady; ++pass) {
        if (UpdateRoutes()) continue;
        m_routingTablesReady = true;
        m_lastSettledPasses = m_iterationsCounter;
        engine::Log::Info(fmt::format("UpdateRoutes finished, took {0} steps", m_iterationsCounter));
        m_iterationsCounter = 0;
    }
}

const RoadIslands& RoutingManager::islands() {
    m_islands.Refresh(m_crossroads, m_graphVersion);
    return m_islands;
}

void RoutingManager::Update() {
    if (!m_routingTablesReady) RelaxForOneFrame();
}

}  // namespace Game
