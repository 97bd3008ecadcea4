/*
 * Reveals a line and its decorations, either at once or by moving a tip from one end to the other.
 * Awake stores the full widths and hides everything, Show picks the direction, and Update advances
 * the tip while m_growing is set. Finish then puts the line into its exact final state. Show
 * rebuilds the decoration list each time, with distances measured from the end where growth
 * starts.
 */
#include "game/city/DecorationLine.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "engine/world/LineRenderer.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace Game {

namespace {
// Lifted off the ground so the line does not flicker with it.
constexpr float kLift = 0.001f;
}  // namespace

void DecorationLine::Reflect(engine::TypeBuilder<DecorationLine>& t) {
    t.Field("m_offset", &DecorationLine::m_offset)
        .Field("m_influenceToActivate", &DecorationLine::m_influenceToActivate)
        .Field("m_lineRenderer", &DecorationLine::m_lineRenderer)
        .Field("m_decorContainer", &DecorationLine::m_decorContainer)
        .Field("m_showSpeed", &DecorationLine::m_showSpeed)
        .Field("m_randomPause", &DecorationLine::m_randomPause);
}

void DecorationLine::Awake() {
    ObjectTrackerExtensions::Track<DecorationLine>(this);
    if (!m_lineRenderer) m_lineRenderer = GetComponent<engine::LineRenderer>();
    if (engine::LineRenderer* l = line()) {
        l->SetUseWorldSpace(true);
        // The full widths have to be read before Show sets the renderer's widths to 0, as they are
        // the goal of the growth.
        m_targetStartWidth = l->startWidth();
        m_targetEndWidth = l->endWidth();
        const auto [origin, end] = GetBothPoints();
        SetLine(origin, end);
        l->SetEnabled(false);
    }
    if (engine::GameObject* container = m_decorContainer.Get()) container->SetActive(false);
}

engine::LineRenderer* DecorationLine::line() const {
    return m_lineRenderer.Get();
}

std::pair<engine::Vec3, engine::Vec3> DecorationLine::GetBothPoints() const {
    // The offset's second component goes to local z: (1, 0) puts the far end one unit along the
    // object's own x axis.
    return {transform().position(), transform().TransformPoint({m_offset.x, 0, m_offset.y})};
}

void DecorationLine::SetLine(const engine::Vec3& from, const engine::Vec3& to) const {
    engine::LineRenderer* l = line();
    if (!l) return;
    l->SetPositionCount(2);
    l->SetPosition(0, from + engine::Vec3(0, kLift, 0));
    l->SetPosition(1, to + engine::Vec3(0, kLift, 0));
}

void DecorationLine::Show(bool fromOriginPoint, bool animated) {
    // Never cleared again, so DecorationLineActivator skips this line from now on.
    m_wasActivated = true;
    const auto [origin, end] = GetBothPoints();
    m_from = fromOriginPoint ? origin : end;
    m_to = fromOriginPoint ? end : origin;
    engine::LineRenderer* l = line();
    if (l) l->SetEnabled(true);
    engine::GameObject* container = m_decorContainer.Get();
    if (container) container->SetActive(true);
    m_decorations.clear();
    if (container)
        for (engine::Transform* child : container->transform().children())
            m_decorations.push_back({&child->gameObject(), glm::distance(m_from, child->position()), false});

    // On this path the decorations appear together with their container, and onDecorationShown is
    // not raised.
    if (!animated) {
        m_growing = false;
        SetLine(m_from, m_to);
        return;
    }
    m_growing = true;
    m_tip = m_from;
    m_pauseLeft = std::max(0.0f, engine::Random::Range(m_randomPause.x, m_randomPause.y));
    m_startWidth = m_endWidth = 0;
    if (l) l->SetWidths(0, 0);
    SetLine(m_from, m_from);
    // The container is active by now, so each decoration is switched off singly to be revealed one
    // at a time.
    for (const Decoration& d : m_decorations)
        if (engine::GameObject* object = d.object.Get()) object->SetActive(false);
}

void DecorationLine::Update() {
    if (!m_growing) return;
    const float dt = engine::Engine::Get().deltaTime();
    // The frame that uses up the pause does not grow the line yet; growth begins with the next
    // one.
    if (m_pauseLeft > 0) {
        m_pauseLeft -= dt;
        return;
    }
    const engine::Vec3 toTarget = m_to - m_tip;
    const float remaining = glm::length(toTarget);
    const float step = std::max(0.0f, m_showSpeed) * dt;
    // Landing on m_to when the step would reach it prevents overshoot and keeps a zero length out
    // of the division. At speed 2 and a frame of 0.1 s the step is 0.2, so with 0.15 left the tip
    // stops exactly at the end.
    m_tip = remaining <= step || remaining <= 0 ? m_to : m_tip + toTarget / remaining * step;
    // Widths grow back to their values at twice those values per second.
    m_startWidth = std::min(m_targetStartWidth, m_startWidth + 2 * m_targetStartWidth * dt);
    // A full width of 0.4 gains 0.08 in a frame of 0.1 s and is complete after half a second.
    m_endWidth = std::min(m_targetEndWidth, m_endWidth + 2 * m_targetEndWidth * dt);
    if (engine::LineRenderer* l = line()) l->SetWidths(m_startWidth, m_endWidth);
    SetLine(m_from, m_tip);
    for (size_t i = 0; i < m_decorations.size(); ++i) {
        Decoration& d = m_decorations[i];
        engine::GameObject* object = d.object.Get();
        if (d.shown || !object) continue;
        // Shown once the tip stops getting closer to it: the tip has passed it.
        const float distance = glm::distance(m_tip, object->transform().position());
        // For a decoration 3 units along, a tip moving from 2.9 to 3.3 changes the distance from
        // 0.1 to 0.3, and the rise reveals it.
        if (distance >= d.lastDistance) ShowDecoration(i);
        d.lastDistance = distance;
    }
    if (glm::distance(m_tip, m_to) <= 0.001f) Finish();
}

void DecorationLine::ShowDecoration(size_t index) {
    Decoration& d = m_decorations[index];
    // Set before the listeners run, and even if the object is gone, so an entry is handled only
    // once.
    d.shown = true;
    if (engine::GameObject* object = d.object.Get()) {
        object->SetActive(true);
        onDecorationShown.Invoke(*object);
    }
}

// Decorations at the far end may never see the tip move away, so the remaining ones are revealed
// here. A short line can also arrive before its widths are full, so they are set outright.
void DecorationLine::Finish() {
    m_growing = false;
    for (size_t i = 0; i < m_decorations.size(); ++i)
        if (!m_decorations[i].shown) ShowDecoration(i);
    if (engine::LineRenderer* l = line()) l->SetWidths(m_targetStartWidth, m_targetEndWidth);
    SetLine(m_from, m_to);
}

}  // namespace Game
