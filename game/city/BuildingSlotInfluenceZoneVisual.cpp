/*
 * Draws a circle as a closed polygon in a line renderer and animates it with one tween for colour
 * and one for radius. Every change goes through UpdateZone, which stops running tweens, records
 * the request, and then applies it at once or starts new tweens. The radius tween redraws through
 * DrawCircle at each step, so m_currentRadius follows the drawn size and an interrupted animation
 * continues from there.
 */
#include "game/city/BuildingSlotInfluenceZoneVisual.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/animation/TweenManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/world/LineRenderer.h"

namespace Game {

void BuildingSlotInfluenceZoneVisual::Reflect(engine::TypeBuilder<BuildingSlotInfluenceZoneVisual>& t) {
    t.Field("m_dotsPerRadius", &BuildingSlotInfluenceZoneVisual::m_dotsPerRadius)
        .Field("m_appearanceDuration", &BuildingSlotInfluenceZoneVisual::m_appearanceDuration)
        .Field("m_disappearanceDuration", &BuildingSlotInfluenceZoneVisual::m_disappearanceDuration)
        .Field("m_lineRenderer", &BuildingSlotInfluenceZoneVisual::m_lineRenderer);
}

void BuildingSlotInfluenceZoneVisual::Awake() {
    if (!m_lineRenderer) m_lineRenderer = GetComponent<engine::LineRenderer>();
    if (!m_lineRenderer) m_lineRenderer = gameObject().AddComponent<engine::LineRenderer>();
    engine::LineRenderer* circle = m_lineRenderer.Get();
    // Points are relative to the object, so the circle is centred on it and moves with it.
    circle->SetUseWorldSpace(false);
    circle->SetEnabled(false);
}

void BuildingSlotInfluenceZoneVisual::OnDestroy() {
    KillAnimations();
}

engine::LineRenderer* BuildingSlotInfluenceZoneVisual::line() const {
    return m_lineRenderer.Get();
}

void BuildingSlotInfluenceZoneVisual::KillAnimations() {
    // OnDestroy also comes here, possibly when the engine no longer exists, hence the check before
    // Get.
    if (engine::Engine::Exists())
        engine::Engine::Get().tweens().Kill(
            static_cast<const void*>(static_cast<const engine::Object*>(this)));
}

// At 10 dots per unit a radius of 0.15 rounds up to 2 points and is refused, while 0.25 rounds up
// to 3 and is drawn.
bool BuildingSlotInfluenceZoneVisual::Drawable(float radius) const {
    return std::ceil(m_dotsPerRadius * radius) >= 3;  // fewer points make no circle
}

void BuildingSlotInfluenceZoneVisual::DrawCircle(float radius) {
    // Stored before the early returns, so a circle too small to draw still hands its radius to the
    // next animation.
    m_currentRadius = radius;
    engine::LineRenderer* circle = line();
    if (!circle) return;
    const float dots = m_dotsPerRadius * radius;
    // Capped so that a wild radius cannot exceed what a line holds.
    const int k = static_cast<int>(
        std::min(std::ceil(dots), static_cast<float>(engine::LineRenderer::kMaxPositions - 1)));
    if (!Drawable(radius)) {
        circle->SetEnabled(false);
        return;
    }
    m_dotRepetition = dots;
    circle->SetDashCount(k);
    // The extra point lies at the full turn, on top of the first, and closes the ring. Radius 1 at
    // 10 dots per unit gives 11 points, 36 degrees apart.
    circle->SetPositionCount(k + 1);
    for (int i = 0; i <= k; ++i) {
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(k);
        circle->SetPosition(i, {std::cos(angle) * radius, std::sin(angle) * radius, -0.001f});
    }
}

void BuildingSlotInfluenceZoneVisual::UpdateZone(bool shouldBeVisible, float newRadius, bool animated,
                                                 const engine::Color& color) {
    // NaN and infinite radii become 0, which also makes the circle count as hidden.
    const float radius = std::max(0.0f, std::isfinite(newRadius) ? newRadius : 0.0f);
    const bool visible = shouldBeVisible && radius > 0.001f;
    // Must come before new tweens start: an earlier fade-out left running would keep writing its
    // colour and switch the line off on completion.
    KillAnimations();
    engine::LineRenderer* circle = line();
    m_currentColor = color;
    engine::Color target = color;
    if (!visible) target.a = 0;
    const bool wasEnabled = circle && circle->enabled();
    m_isVisible = visible;
    if (!circle) return;

    if (!animated) {
        DrawCircle(radius);
        circle->SetColors(target, target);
        circle->SetEnabled(visible && Drawable(radius));
        return;
    }
    // Tests the renderer rather than m_isVisible, since a circle still fading out is already
    // marked invisible but has a line that must finish fading.
    if (!visible && !wasEnabled) return;

    circle->SetEnabled(true);
    engine::TweenManager& tweens = engine::Engine::Get().tweens();
    const float duration = visible ? m_appearanceDuration : m_disappearanceDuration;
    engine::Ref<engine::LineRenderer> lineRef = circle;
    tweens
        .To([lineRef]() { return lineRef ? lineRef->startColor() : engine::Color{}; },
            [lineRef](engine::Color c) {
                if (lineRef) lineRef->SetColors(c, c);
            },
            target, duration)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(*this)
        .OnComplete([this, visible]() {
            // After a fade-out this is the step that turns the renderer off; until then it stays
            // enabled with falling alpha.
            if (engine::LineRenderer* l = line()) l->SetEnabled(visible && Drawable(m_currentRadius));
        });
    tweens.Virtual(m_currentRadius, radius, duration, [this](float r) { DrawCircle(r); })
        .SetEase(engine::Ease::InOutQuad)
        .SetTarget(*this);
}

}  // namespace Game
