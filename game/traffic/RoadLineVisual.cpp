/*
 * Draws a road segment as a two-point line, either at once or growing over several frames. Show
 * finds the renderer and the segment, lifts both ends by the height and then places the line or
 * starts Grow, which moves the second point each frame. Both paths end by setting m_isBuilt, after
 * which Show does nothing. The routine handle is shared so that a later Show can stop a growth
 * still under way.
 */
#include "game/traffic/RoadLineVisual.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/world/LineRenderer.h"
#include "game/traffic/RoadConnection.h"

namespace Game {

namespace {
// A speed that never reaches the end would leave the segment growing forever.
constexpr float kFallbackShowSpeed = 2.0f;
// Distance at which the tip counts as having reached the end, so a rounding remainder does not
// cost another frame.
constexpr float kArrived = 0.001f;
}  // namespace

void RoadLineVisual::Reflect(engine::TypeBuilder<RoadLineVisual>& t) {
    t.Field("m_connection", &RoadLineVisual::m_connection)
        .Field("m_lineRenderer", &RoadLineVisual::m_lineRenderer)
        .Field("m_showSpeed", &RoadLineVisual::m_showSpeed)
        .Field("m_height", &RoadLineVisual::m_height);
}

// An assigned segment wins; otherwise it is looked up among the parents on each call, and the
// result is not stored.
RoadConnection* RoadLineVisual::connection() const {
    if (RoadConnection* c = m_connection.Get()) return c;
    return gameObject().GetComponentInParent<RoadConnection>();
}

void RoadLineVisual::SetCovered(bool covered) {
    if (engine::LineRenderer* line = m_lineRenderer.Get()) line->SetEnabled(!covered);
}

// While a line is still growing m_isBuilt is false, so a second call is accepted: animated starts
// over, not animated completes the line at once.
void RoadLineVisual::Show(bool animated) {
    if (m_isBuilt) return;
    gameObject().SetActive(true);
    engine::LineRenderer* line = m_lineRenderer.Get();
    if (!line) line = GetComponent<engine::LineRenderer>();
    RoadConnection* owner = connection();
    if (!line || !owner) {
        // Nothing to draw; the segment must still be usable.
        engine::Log::Warning(fmt::format("[Roads] Road visual '{}' has no line or no segment; shown as built",
                                         gameObject().name()));
        m_isBuilt = true;
        return;
    }
    m_lineRenderer = line;
    line->SetUseWorldSpace(true);
    line->SetPositionCount(2);
    const engine::Vec3 lift(0, m_height, 0);
    const engine::Vec3 from = owner->p1 + lift, to = owner->p2 + lift;
    if (!animated) {
        // A growth left running would move the second point back to its own tip on the next frame.
        if (m_routine) StopRoutine(m_routine);
        m_routine = {};
        line->SetPosition(0, from);
        line->SetPosition(1, to);
        m_isBuilt = true;
        return;
    }
    if (m_routine) StopRoutine(m_routine);
    m_routine = StartRoutine(Grow(from, to));
}

// Moves the tip by speed times frame time. With a length of 0.5, speed 2 and frames of 0.1 s, the
// step is 0.2: the tip goes to 0.2, then 0.4, then the remaining 0.1 is less than a step and it
// lands on the end.
engine::Routine RoadLineVisual::Grow(engine::Vec3 from, engine::Vec3 to) {
    engine::LineRenderer* line = m_lineRenderer.Get();
    if (!line) co_return;
    line->SetPosition(0, from);
    line->SetPosition(1, from);
    float speed = m_showSpeed;
    // Written as a negated test so that NaN is caught along with zero and negative speeds.
    if (!(speed > 0)) {
        engine::Log::Warning(fmt::format("[Roads] Road visual '{}' has show speed {}; using {}",
                                         gameObject().name(), speed, kFallbackShowSpeed));
        speed = kFallbackShowSpeed;
    }
    engine::Vec3 tip = from;
    for (;;) {
        co_await engine::NextFrame{};
        // The renderer can be destroyed between frames, so it is fetched again after each wait. If
        // it is gone the loop ends and the segment still counts as built.
        line = m_lineRenderer.Get();
        if (!line) break;
        const engine::Vec3 gap = to - tip;
        const float remaining = glm::length(gap);
        const float step = speed * engine::Engine::Get().deltaTime();
        // Taking the end itself prevents overshoot, and the zero test keeps the division away from
        // a segment whose two ends coincide.
        tip = remaining <= step || remaining <= 0 ? to : tip + gap / remaining * step;
        if (glm::distance(tip, to) <= kArrived) {
            line->SetPosition(1, to);
            break;
        }
        line->SetPosition(1, tip);
    }
    m_isBuilt = true;
    m_routine = {};
}

}  // namespace Game
