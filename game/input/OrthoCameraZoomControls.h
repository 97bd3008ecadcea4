#pragma once
// Zoom input (pinch, mouse wheel) on a position that is free in [0, 1] and elastic beyond: past
// either end it is damped, and once input stops it rolls back into range. The position picks a
// zoom level through a curve between two limits.
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Game {

class OrthoCameraSize;

class OrthoCameraZoomControls final : public engine::Component {
public:
    // Adds v (ignored below 0.001 in size), rolls back if due, and applies the zoom level.
    void ZoomByScrollValue(float scrollValue);
    // The position whose zoom level is 1, within [0, 1].
    void ResetZoom();
    // Adds the delta (ignored below 0.001 in size) with no other effect.
    void ApplyElasticScroll(float delta);
    // The damped position of the current zoom position.
    float ResolveCurrentScrollProgress() const;
    // The damped position: p inside [0, 1]; past an end, ever less the farther it goes.
    float ResolveSpecificScrollProgress(float scrollProgress) const;

    // True while a pinch goes on; no roll-back then.
    bool elasticZoomIsActive() const { return m_elasticZoomIsActive; }
    void SetElasticZoomIsActive(bool active) { m_elasticZoomIsActive = active; }
    float currentScrollProgress() const { return m_currentScrollProgress; }
    // The zoom level of a position, from the limits and the curve.
    float ZoomLevelAt(float scrollProgress) const;

    static void Reflect(engine::TypeBuilder<OrthoCameraZoomControls>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    // Curve position in [0, 1] of a zoom position.
    float CurvePosition(float scrollProgress) const;
    float LevelAtCurvePosition(float t) const;
    void RollBack();

    engine::Vec2 m_zoomLimits{1, 1};
    // Keys (time, value) over [0, 1], linear in between.
    std::vector<engine::Vec2> m_zoomCurve;
    engine::Ref<OrthoCameraSize> m_cameraSize;
    float m_elasticForceClose = 10;
    float m_elasticForceFar = 10;
    float m_elasticForceRollBack = 100;
    float m_scrollSpeed = 0.1f;
    bool m_elasticZoomIsActive = false;
    float m_currentScrollProgress = 0.5f;
    double m_nonZeroDeltaLastTime = 0;  // real time

    engine::AnimationCurve m_curve;
    bool m_warnedNoCameraSize = false;
};

}  // namespace Game
