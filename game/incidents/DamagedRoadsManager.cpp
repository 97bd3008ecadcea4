/*
 * Keeps the list of damaged segments and creates the visible DamagedRoad for each. A segment is
 * stored under an ordered pair of crossroads, so both directions of travel find the same entry. A
 * finished repair is not reported here: the DamagedRoad destroys itself, its reference turns
 * empty, and Cleanup drops the entry before the list is next used.
 */
#include "game/incidents/DamagedRoadsManager.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/DamagedRoadsHappiness.h"
#include "game/incidents/IncidentStats.h"
#include "game/traffic/Crossroad.h"

namespace Game {

void DamagedRoadsManager::Reflect(engine::TypeBuilder<DamagedRoadsManager>& t) {
    t.Field("m_damagedRoadPrefab", &DamagedRoadsManager::m_damagedRoadPrefab)
        .Field("m_container", &DamagedRoadsManager::m_container)
        .Method("DamageRandomSegment", &DamagedRoadsManager::DamageRandomSegment);
}

void DamagedRoadsManager::Awake() {
    ObjectTrackerExtensions::Track<DamagedRoadsManager>(this);
    // Tracked under the interface as well, so code that knows only IDamagedRoads can find it.
    ObjectTrackerExtensions::Track<IDamagedRoads>(this);
    if (!m_container) m_container = &engine::GameObject::Create("DamagedRoads")->transform();
    if (!GetComponent<DamagedRoadsHappiness>()) gameObject().AddComponent<DamagedRoadsHappiness>();
    m_visuals.reserve(16);
}

// Orders a pair by routing id: ids 7 and 3 give the crossroad with id 3 as outer, whichever is
// passed first. Equal ids or a null keep the order given.
void DamagedRoadsManager::Key(const Crossroad* a, const Crossroad* b, const Crossroad*& outer,
                              const Crossroad*& inner) {
    const bool swap = b && a && b->id < a->id;
    outer = swap ? b : a;
    inner = swap ? a : b;
}

// Const so that the const queries can call it: it removes only entries whose road is already gone,
// and m_visuals is mutable for this.
void DamagedRoadsManager::Cleanup() const {
    std::erase_if(m_visuals, [](const Entry& e) { return !e.road; });
}

// The returned pointer lies inside m_visuals and holds only until the list next changes.
const DamagedRoadsManager::Entry* DamagedRoadsManager::Find(const Crossroad* a, const Crossroad* b) const {
    const Crossroad *outer = nullptr, *inner = nullptr;
    Key(a, b, outer, inner);
    for (const Entry& e : m_visuals)
        if (e.road && e.outer.Get() == outer && e.inner.Get() == inner) return &e;
    // Ids can be equal only before routing gave them out: the pair may be stored the other way.
    for (const Entry& e : m_visuals)
        if (e.road && e.outer.Get() == inner && e.inner.Get() == outer) return &e;
    return nullptr;
}

bool DamagedRoadsManager::IsDestroyed(const Crossroad* from, const Crossroad* to) const {
    if (m_visuals.empty() || !from || !to) return false;
    Cleanup();
    return Find(from, to) != nullptr;
}

void DamagedRoadsManager::MarkAsDestroyed(Crossroad* from, Crossroad* to) {
    if (!from || !to || from == to) return;
    Cleanup();
    if (Find(from, to)) return;
    engine::GameObject* made = engine::Instantiate(m_damagedRoadPrefab, m_container.Get());
    DamagedRoad* road = made ? made->GetComponent<DamagedRoad>() : nullptr;
    if (!road) {
        if (made) engine::Object::Destroy(made);
        if (!m_reportedBadTemplate)
            engine::Log::Error("[DamagedRoads] The damaged-road template of '" + gameObject().name() +
                               "' makes no DamagedRoad; roads are not damaged");
        m_reportedBadTemplate = true;
        return;
    }
    road->Show(from, to);
    ++IncidentStats::Current().roadsDamaged;
    const Crossroad *outer = nullptr, *inner = nullptr;
    Key(from, to, outer, inner);
    // Stored only once the road exists, so an entry starts with a live reference.
    m_visuals.push_back({outer, inner, road});
}

// Takes the segment damaged earliest among the free ones within reach. It reserves nothing: until
// carsAssigned() rises, the next call can return the same road.
DamagedRoad* DamagedRoadsManager::NextRoadToFix(const engine::Vec3&, const JobReach& reach) {
    Cleanup();
    for (const Entry& e : m_visuals)
        if (DamagedRoad* road = e.road.Get(); road && road->carsAssigned() == 0 && reach.Allows(road->from()))
            return road;
    return nullptr;
}

// Segments under repair still count, since an entry lasts until its DamagedRoad is destroyed.
int DamagedRoadsManager::DamagedRoads() const {
    Cleanup();
    return static_cast<int>(m_visuals.size());
}

void DamagedRoadsManager::DamageRandomSegment() {
    std::vector<Crossroad*> built;
    for (Crossroad* c : ObjectTracker::Get<Crossroad>())
        if (c->connectionsCount() > 0) built.push_back(c);
    if (built.empty()) return;
    Crossroad* a = built[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(built.size())))];
    const auto& links = a->directConnections();
    Crossroad* b =
        links[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(links.size())))].node.Get();
    // An empty link or a segment that is already damaged is ignored there, so a call may change
    // nothing.
    MarkAsDestroyed(a, b);
}

void DamagedRoadsManager::Update() {
    if (engine::Engine::Get().input().GetKeyDown(engine::KeyCode::D)) DamageRandomSegment();
}

}  // namespace Game
