#pragma once
// One dotted circle on the ground showing an influence zone, drawn with a line renderer in the
// circle's own plane. Shows and hides with a fade while its radius eases to the new value.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class LineRenderer;
}

namespace Game {

class BuildingSlotInfluenceZoneVisual : public engine::Component {
public:
    bool isVisible() const { return m_isVisible; }
    float currentRadius() const { return m_currentRadius; }
    // The colour last asked for (a hidden circle keeps it for when it shows again).
    const engine::Color& currentColor() const { return m_currentColor; }
    // How many dots the material repeats along the circle.
    float dotRepetition() const { return m_dotRepetition; }
    engine::LineRenderer* line() const;

    // Negative radii count as 0; a circle is shown only with a radius above 0.001.
    void UpdateZone(bool shouldBeVisible, float newRadius, bool animated, const engine::Color& color);
    void UpdateZone(bool shouldBeVisible, float newRadius, bool animated) {
        UpdateZone(shouldBeVisible, newRadius, animated, m_currentColor);
    }
    void UpdateZone(bool shouldBeVisible, bool animated) {
        UpdateZone(shouldBeVisible, m_currentRadius, animated, m_currentColor);
    }

    static void Reflect(engine::TypeBuilder<BuildingSlotInfluenceZoneVisual>& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void DrawCircle(float radius);
    bool Drawable(float radius) const;
    void KillAnimations();

    float m_dotsPerRadius = 10;
    float m_appearanceDuration = 1;
    float m_disappearanceDuration = 0.25f;
    engine::Ref<engine::LineRenderer> m_lineRenderer;

    bool m_isVisible = false;
    float m_currentRadius = 0;
    engine::Color m_currentColor{0, 0, 0, 0.5f};
    float m_dotRepetition = 0;
};

}  // namespace Game
