/*
 * Moves a crime along road segments and damages each one it finishes. Its place is kept in road
 * coordinates, x along the segment from m_from to m_to and y across it, and turned into a world
 * position after each move. Init places it and starts the waiting phase; Update then works through
 * timed runs, picking a neighbouring segment after each, until the limit or a dead end. While a
 * police car is counted as reached, Update does nothing, and every ending passes through
 * DestroyCrime.
 */
#include "game/incidents/Crime.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Rng.h"
#include "engine/world/ParticleEmitter.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/CoinSpawner.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/IncidentHelpers.h"
#include "game/incidents/IncidentStats.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/RoutePoint.h"

namespace Game {

namespace {
constexpr float kCoinHeight = 1.0f;
constexpr float kCoinDelay = 0.1f;
constexpr float kEffectsLinger = 3.0f;
}  // namespace

void Crime::Reflect(engine::TypeBuilder<Crime>& t) {
    t.Field("m_minSpeed", &Crime::m_minSpeed)
        .Field("m_maxSegmentsToDestroy", &Crime::m_maxSegmentsToDestroy)
        .Field("m_waitTime", &Crime::m_waitTime)
        .Field("m_destroyTime", &Crime::m_destroyTime)
        .Field("m_roadWidth", &Crime::m_roadWidth)
        .Field("m_effectsRoot", &Crime::m_effectsRoot)
        .Field("m_effectsParticles", &Crime::m_effectsParticles)
        .Field("m_figure", &Crime::m_figure);
}

void Crime::Awake() {
    ObjectTrackerExtensions::Track<Crime>(this);
    // Update divides by this speed, so it must stay above 0.
    if (m_minSpeed <= 0.0001f) m_minSpeed = 0.0001f;
}

Crossroad* Crime::from() const {
    return m_from.Get();
}

Crossroad* Crime::to() const {
    return m_to.Get();
}

void Crime::ChangePoliceCarsAssigned(int delta) {
    m_policeCarsAssigned = std::max(0, m_policeCarsAssigned + delta);
}

void Crime::ChangePoliceCarsReached(int delta) {
    m_policeCarsReached = std::max(0, m_policeCarsReached + delta);
}

void Crime::Init(const RoutePoint& point) {
    m_mode = Mode::Wait;
    m_timer = IncidentHelpers::RandomIn(m_waitTime);
    m_from = point.crossroad1;
    m_to = point.crossroad2;
    const Crossroad* a = m_from.Get();
    const Crossroad* b = m_to.Get();
    // Makes the nearer end the start, which shortens the drift back. A point 10 from crossroad1
    // and 4 from crossroad2 gets crossroad2 as m_from and, if it lies on the segment, an x of 4.
    if (a && b && glm::distance(point.position, a->position()) > glm::distance(point.position, b->position()))
        std::swap(m_from, m_to);
    transform().SetPosition(point.position);
    CalculateLocalCoordinates();
    const float side = engine::Random::Value() > 0.5f ? 1.0f : -1.0f;
    // Moves it to a random side of the road. For a width of 0.5 the shift is 0.25 to 0.4, so from
    // the centre line it lands at the road's edge or beyond.
    m_position.y += m_roadWidth * engine::Random::Range(0.5f, 0.8f) * side;
    UpdateGlobalCoordinates();
}

// Builds the segment's axes and reads the crime's world position in them. With m_from at (0, 0)
// and m_to at (10, 0) in x and z, m_up is (1, 0) and m_right is (0, -1), so a crime at (3, -1)
// gets the local position (3, 1). Ends that coincide fall back to a fixed direction to avoid
// dividing by 0.
void Crime::CalculateLocalCoordinates() {
    const Crossroad* a = m_from.Get();
    const Crossroad* b = m_to.Get();
    if (!a || !b) return;
    const engine::Vec2 d(b->position().x - a->position().x, b->position().z - a->position().z);
    m_roadLength = glm::length(d);
    m_up = m_roadLength > 0.00001f ? d / m_roadLength : engine::Vec2(0, 1);
    m_right = {m_up.y, -m_up.x};
    const engine::Vec3 p = transform().position();
    const engine::Vec2 q(p.x - a->position().x, p.z - a->position().z);
    m_position = {glm::dot(q, m_up), glm::dot(q, m_right)};
}

// The reverse of CalculateLocalCoordinates: local (3, 1) in that example gives x 3 and z -1 again.
// The height comes from the starting crossroad.
void Crime::UpdateGlobalCoordinates() {
    const Crossroad* a = m_from.Get();
    if (!a) return;
    const engine::Vec3 origin = a->position();
    const engine::Vec3 before = transform().position();
    const engine::Vec3 now(origin.x + m_position.x * m_up.x + m_position.y * m_right.x, origin.y,
                           origin.z + m_position.x * m_up.y + m_position.y * m_right.y);
    transform().SetPosition(now);
    // The figure faces the way it moves.
    if (engine::Transform* figure = m_figure.Get()) {
        const engine::Vec3 step = now - before;
        // A step this small has no dependable direction, so the figure keeps its last facing.
        if (step.x * step.x + step.z * step.z > 1e-8f)
            figure->SetRotation(glm::angleAxis(std::atan2(step.x, step.z), engine::Vec3(0, 1, 0)));
    }
}

void Crime::MovePerpendicularly(float dt) {
    m_position.y += m_perpendicularSpeed * dt;
    const bool outwards = (m_position.y > 0) == (m_perpendicularSpeed > 0);
    // A new sideways speed is drawn when the crime is past the edge and still heading out, or has
    // hardly any sideways speed, as at the start. At y 0.3 with width 0.5, a speed of +0.4 is
    // replaced by one from -0.2 to -0.6 for a minimum speed of 0.6. While it is coming back in,
    // the speed is kept, so it isn't redrawn each frame beyond the edge.
    if ((std::abs(m_position.y) > m_roadWidth * 0.5f && outwards) ||
        std::abs(m_perpendicularSpeed) < m_minSpeed / 5) {
        m_perpendicularSpeed = engine::Random::Range(m_minSpeed / 3, m_minSpeed);
        if (m_position.y > 0) m_perpendicularSpeed = -m_perpendicularSpeed;
    }
}

bool Crime::FindNewTarget() {
    Crossroad* at = m_to.Get();
    if (m_segmentsDestroyed >= m_maxSegmentsToDestroy || !at || at->connectionsCount() <= 1) return false;
    m_candidates.clear();
    // The crossroad it came from is left out, so it doesn't run straight back over the segment it
    // has just finished.
    for (const DirectConnection& c : at->directConnections())
        if (Crossroad* n = c.node.Get(); n && n != m_from.Get()) m_candidates.push_back(n);
    if (m_candidates.empty()) return false;
    m_from = at;
    m_to = m_candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_candidates.size())))];
    // Needs the new ends in place. The world position is unchanged and only expressed in the new
    // axes, so the crime doesn't jump at the corner.
    CalculateLocalCoordinates();
    m_timer = IncidentHelpers::RandomIn(m_destroyTime);
    m_moving = false;
    return true;
}

void Crime::DamageSegment() {
    if (DamagedRoadsManager* roads = ObjectTracker::GetAny<DamagedRoadsManager>())
        roads->MarkAsDestroyed(m_from.Get(), m_to.Get());
    ++m_segmentsDestroyed;
    ++IncidentStats::Current().crimeRuns;
}

void Crime::Update() {
    if (m_policeCarsReached > 0 || m_ended) return;
    if (!m_from || !m_to) {
        // The segment is gone under it: nothing left to run along.
        DestroyCrime();
        return;
    }
    const float dt = engine::Engine::Get().deltaTime();
    if (m_mode == Mode::Wait) {
        m_timer -= dt;
        if (m_timer < 0) {
            m_mode = Mode::Destroy;
            m_moving = false;
            m_timer = IncidentHelpers::RandomIn(m_destroyTime);
            return;
        }
        // The drift back starts when the time left just covers the distance. At x 1.8 and speed
        // 0.6 it needs 3 seconds, so with 5 on the timer it loiters for 2. Both sides then shrink
        // together, which brings it to x 0 as the wait ends.
        if (m_timer <= m_position.x / m_minSpeed) {
            m_position.x -= m_minSpeed * dt;
            MovePerpendicularly(dt);
            UpdateGlobalCoordinates();
        }
        return;
    }
    m_timer -= dt;
    if (m_timer < 0) {
        // The damage comes first because FindNewTarget overwrites m_from and m_to.
        DamageSegment();
        if (!FindNewTarget()) DestroyCrime();
        return;
    }
    if (!m_moving) {
        // The speed that reaches the far end just as the timer runs out. Length 6 with 5 seconds
        // left needs 1.2 and starts at once; length 1.5 needs 0.3, below a minimum of 0.6, so the
        // crime holds until 2.5 seconds are left.
        const float needed = (m_roadLength - m_position.x) / std::max(m_timer, 0.0001f);
        if (needed < m_minSpeed) return;
        m_speed = needed;
        m_moving = true;
    }
    m_position.x = std::min(m_roadLength, m_position.x + m_speed * dt);
    MovePerpendicularly(dt);
    UpdateGlobalCoordinates();
}

void Crime::StopByThePolice(float reward) {
    if (m_wasStopped || m_ended) return;
    // Set before DestroyCrime, which would otherwise also count this crime among those that ended
    // by themselves.
    m_wasStopped = true;
    ++IncidentStats::Current().crimesStopped;
    if (CoinSpawner* spawner = ObjectTracker::GetAny<CoinSpawner>()) {
        engine::Vec3 at = transform().position();
        at.y = kCoinHeight;
        spawner->SpawnExactlyAt(at, reward, kCoinDelay);
    }
    DestroyCrime();
}

void Crime::DestroyCrime() {
    if (m_ended) return;
    m_ended = true;
    if (!m_wasStopped) ++IncidentStats::Current().crimesEnded;
    if (engine::Transform* effects = m_effectsRoot.Get()) {
        // Moved out to the crime's parent before the crime is destroyed, so the particles already
        // in the air can fade for 3 seconds.
        effects->SetParent(transform().parent(), true);
        for (const auto& ref : m_effectsParticles)
            if (engine::ParticleEmitter* particles = ref.Get()) particles->Stop();
        IncidentHelpers::DestroyLater(effects->gameObject(), kEffectsLinger);
    }
    engine::Object::Destroy(&gameObject());
}

}  // namespace Game
