/*
 * Shows the number of places as the length of a line: point 0 stays put and point 1 moves along x.
 * SetSize either puts the end in place or starts Animate to slide it there. A new size stops the
 * slide under way, and the next one sets off from wherever the end has got to.
 */
#include "game/traffic/ParkingVisual.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/world/LineRenderer.h"

namespace Game {

void ParkingVisual::Reflect(engine::TypeBuilder<ParkingVisual>& t) {
    t.Field("m_renderer", &ParkingVisual::m_renderer)
        .Field("m_placeWidth", &ParkingVisual::m_placeWidth)
        .Field("m_showDelay", &ParkingVisual::m_showDelay)
        .Field("m_showSpeed", &ParkingVisual::m_showSpeed)
        .Field("m_size", &ParkingVisual::m_size);
}

void ParkingVisual::Awake() {
    if (!m_renderer) m_renderer = GetComponent<engine::LineRenderer>();
    engine::LineRenderer* line = m_renderer.Get();
    if (!line) return;
    if (line->positionCount() < 2) line->SetPositionCount(2);
    const engine::Vec3 start = line->GetPosition(0);
    // Shows the size from the scene data at once; with a start at x = 1, a width of 0.5 and 3
    // places the end lies at 2.5.
    SetEnd(start.x + m_placeWidth * static_cast<float>(m_size));
}

void ParkingVisual::SetEnd(float x) const {
    engine::LineRenderer* line = m_renderer.Get();
    if (!line || line->positionCount() < 2) return;
    line->SetPosition(1, {x, 0, 0});
}

void ParkingVisual::SetSize(int value, bool immediately) {
    // While disabled the value is not stored either, so the same size passed again later still
    // takes effect.
    if (!isActiveAndEnabled() || value == m_size) return;
    m_size = value;
    if (m_animation) StopRoutine(m_animation);
    m_animation = {};
    engine::LineRenderer* line = m_renderer.Get();
    if (!line || line->positionCount() < 2) return;
    const float target = line->GetPosition(0).x + m_placeWidth * static_cast<float>(m_size);
    if (immediately) {
        SetEnd(target);
        return;
    }
    m_animation = StartRoutine(Animate(target));
}

engine::Routine ParkingVisual::Animate(float target) {
    if (m_showDelay > 0) co_await engine::WaitForSeconds{m_showDelay};
    engine::LineRenderer* line = m_renderer.Get();
    if (!line) co_return;
    const float start = line->GetPosition(1).x;
    // One fixed step a frame, from the first animated frame's length.
    float step = m_showSpeed * engine::Engine::Get().deltaTime();
    // The sign gives the direction, so one loop serves both growing and shrinking.
    if (target < start) step = -step;
    float x = start;
    // Stops when no more than one step is left, so the end cannot overshoot: from 1.0 to 0.5 in
    // steps of 0.2 it goes 0.8, 0.6 and then straight to 0.5. A zero step would never arrive, so
    // it skips the loop and jumps to the target.
    while (std::abs(step) > 0 && std::abs(target - x) > std::abs(step)) {
        x += step;
        SetEnd(x);
        co_await engine::NextFrame{};
    }
    SetEnd(target);
    m_animation = {};
}

}  // namespace Game
