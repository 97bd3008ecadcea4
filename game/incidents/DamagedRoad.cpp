/*
 * Animates a two-point line through phases. Show lays it at zero length and Update grows it to the
 * far crossroad; Fix can cut in during growth or after it, and Update then shrinks the line
 * towards one end and destroys the object. Show must come before Fix, which takes both ends from
 * the crossroads stored there.
 */
#include "game/incidents/DamagedRoad.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/world/LineRenderer.h"
#include "game/incidents/FeedbackEffect.h"
#include "game/incidents/IncidentStats.h"
#include "game/traffic/Crossroad.h"

namespace Game {

namespace {
// Over the road's own lines.
constexpr float kLift = 0.002f;
constexpr float kArrived = 0.001f;
constexpr float kRepairPause = 2.0f;
constexpr float kMaxLead = 0.4f;
constexpr float kLeadGrowth = 2.0f;

// The last step lands exactly on `to` instead of passing it, and the length check keeps equal
// points from causing a division by zero.
engine::Vec3 MoveTowards(const engine::Vec3& from, const engine::Vec3& to, float step) {
    const engine::Vec3 d = to - from;
    const float length = glm::length(d);
    if (length <= step || length <= 0) return to;
    return from + d / length * step;
}
}  // namespace

void DamagedRoad::Reflect(engine::TypeBuilder<DamagedRoad>& t) {
    t.Field("m_lineRenderer", &DamagedRoad::m_lineRenderer)
        .Field("m_showSpeed", &DamagedRoad::m_showSpeed)
        .Field("m_marker", &DamagedRoad::m_marker)
        .Field("m_onExpandingFeedback", &DamagedRoad::m_onExpandingFeedback);
}

void DamagedRoad::Awake() {
    if (!m_lineRenderer) m_lineRenderer = GetComponent<engine::LineRenderer>();
}

Crossroad* DamagedRoad::from() const {
    return m_from.Get();
}

Crossroad* DamagedRoad::to() const {
    return m_to.Get();
}

void DamagedRoad::ChangeCarsAssigned(int delta) {
    m_carsAssigned = std::max(0, m_carsAssigned + delta);
}

engine::Vec3 DamagedRoad::Raised(const Crossroad* c) {
    return c ? c->position() + engine::Vec3(0, kLift, 0) : engine::Vec3(0);
}

void DamagedRoad::Show(Crossroad* fromPoint, Crossroad* toPoint) {
    m_from = fromPoint;
    m_to = toPoint;
    if (engine::LineRenderer* line = m_lineRenderer.Get()) {
        line->SetUseWorldSpace(true);
        line->SetPositionCount(2);
        line->SetPosition(0, Raised(fromPoint));
        // Both points start at the same end; Update later moves point 1 alone.
        line->SetPosition(1, Raised(fromPoint));
    }
    if (FeedbackEffect* feedback = m_onExpandingFeedback.Get()) feedback->Play();
    m_phase = Phase::GrowStart;
}

void DamagedRoad::Fix(Crossroad* startFrom, float duration) {
    // Growth is cut short here, so Update will not reach the step that stops the feedback. This
    // must run before m_phase changes, because isGrowing() reads it.
    if (FeedbackEffect* feedback = m_onExpandingFeedback.Get(); feedback && isGrowing()) feedback->Stop();
    // Any start other than the stored far end counts as the near end; point 0 then moves towards
    // point 1, otherwise the reverse.
    const bool fromEnd = startFrom != m_to.Get();
    m_movingIndex = fromEnd ? 0 : 1;
    m_moving = Raised(fromEnd ? m_from.Get() : m_to.Get());
    m_goal = Raised(fromEnd ? m_to.Get() : m_from.Get());
    if (engine::LineRenderer* line = m_lineRenderer.Get()) {
        // The whole segment is damaged from here on, however far the line had grown.
        line->SetPosition(m_movingIndex, m_moving);
        line->SetPosition(1 - m_movingIndex, m_goal);
    }
    const float length = glm::distance(m_moving, m_goal);
    // The duration excludes the pause: 3 units in 6 s give 0.5 units per second, and 8 s in all.
    // Without a positive duration the speed covers the whole length in a millisecond.
    m_repairSpeed = duration > 0 ? length / duration : length * 1000.0f;
    m_markerLead = 0;
    PlaceMarker();
    m_pauseLeft = kRepairPause;
    m_phase = Phase::RepairPause;
}

void DamagedRoad::PlaceMarker() {
    // The lead is measured from the moving end and stops at the goal, so the marker does not run
    // past the segment.
    if (engine::Transform* marker = m_marker.Get())
        marker->SetPosition(MoveTowards(m_moving, m_goal, m_markerLead));
}

void DamagedRoad::Update() {
    const float dt = engine::Engine::Get().deltaTime();
    engine::LineRenderer* line = m_lineRenderer.Get();
    switch (m_phase) {
        case Phase::None:
        case Phase::Complete:
            return;
        case Phase::GrowStart:
            // Spends one update at zero length before growth begins.
            m_phase = Phase::Growing;
            return;
        case Phase::Growing: {
            if (!line) return;
            const engine::Vec3 goal = Raised(m_to.Get());
            const engine::Vec3 next = MoveTowards(line->GetPosition(1), goal, m_showSpeed * dt);
            if (glm::distance(next, goal) <= kArrived) {
                line->SetPosition(1, goal);
                if (FeedbackEffect* feedback = m_onExpandingFeedback.Get()) feedback->Stop();
                m_phase = Phase::Complete;
            } else {
                line->SetPosition(1, next);
            }
            return;
        }
        case Phase::RepairPause:
            m_pauseLeft -= dt;
            if (m_pauseLeft <= 0) m_phase = Phase::Repairing;
            return;
        case Phase::Repairing:
            m_moving = MoveTowards(m_moving, m_goal, m_repairSpeed * dt);
            // At 2 units per second the lead reaches its cap of 0.4 after 0.2 s of repairing.
            m_markerLead = std::min(kMaxLead, m_markerLead + kLeadGrowth * dt);
            PlaceMarker();
            if (glm::distance(m_moving, m_goal) <= kArrived) {
                if (line) line->SetPosition(m_movingIndex, m_goal);
                // Leaving the repair phase makes any further Update return at once, so the repair
                // is counted once.
                m_phase = Phase::None;
                ++IncidentStats::Current().roadsRepaired;
                engine::Object::Destroy(&gameObject());
                return;
            }
            if (line) line->SetPosition(m_movingIndex, m_moving);
            return;
    }
}

}  // namespace Game
