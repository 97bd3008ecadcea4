/*
 * Turns scroll and pinch input into a zoom level for OrthoCameraSize. Input adds to
 * m_currentScrollProgress, free between 0 and 1 and elastic beyond; the damped progress becomes a
 * position on the zoom curve, and the curve blends between the two zoom limits. Update calls
 * ZoomByScrollValue every frame, even without scrolling, and that is what carries the roll-back
 * along. Awake has to build m_curve before the first reset.
 */
#include "game/input/OrthoCameraZoomControls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/input/GeometryHelpers.h"
#include "game/input/OrthoCameraSize.h"

namespace Game {
namespace {

// Smaller changes are not input. Without this the zero scroll of an idle frame would restart the
// roll-back delay each time.
constexpr float kMinScrollDelta = 0.001f;
constexpr double kRollBackDelay = 0.1;  // seconds of real time without zoom input
// The damped positions of these stand for the two ends of the zoom curve.
constexpr float kFarthestOverscroll = 99.0f;
constexpr int kResetSteps = 20;

void CheckForce(float& value, float fallback, const char* field, const engine::GameObject& owner) {
    if (std::isfinite(value) && value >= 0.0f) return;
    engine::Log::Error(fmt::format("[Camera] OrthoCameraZoomControls '{}': {} {} refused; using {}",
                                   owner.name(), field, value, fallback));
    value = fallback;
}

}  // namespace

void OrthoCameraZoomControls::Reflect(engine::TypeBuilder<OrthoCameraZoomControls>& t) {
    t.Field("m_zoomLimits", &OrthoCameraZoomControls::m_zoomLimits)
        .Field("m_zoomCurve", &OrthoCameraZoomControls::m_zoomCurve)
        .Field("m_cameraSize", &OrthoCameraZoomControls::m_cameraSize)
        .Field("m_elasticForceClose", &OrthoCameraZoomControls::m_elasticForceClose)
        .Field("m_elasticForceFar", &OrthoCameraZoomControls::m_elasticForceFar)
        .Field("m_elasticForceRollBack", &OrthoCameraZoomControls::m_elasticForceRollBack)
        .Field("m_scrollSpeed", &OrthoCameraZoomControls::m_scrollSpeed)
        .Method("ResetZoom", &OrthoCameraZoomControls::ResetZoom);
}

void OrthoCameraZoomControls::Awake() {
    const engine::GameObject& owner = gameObject();
    CheckForce(m_elasticForceClose, 10.0f, "m_elasticForceClose", owner);
    CheckForce(m_elasticForceFar, 10.0f, "m_elasticForceFar", owner);
    CheckForce(m_elasticForceRollBack, 100.0f, "m_elasticForceRollBack", owner);
    if (!std::isfinite(m_scrollSpeed)) {
        engine::Log::Error(
            fmt::format("[Camera] OrthoCameraZoomControls '{}': m_scrollSpeed {} refused; using 0.1",
                        owner.name(), m_scrollSpeed));
        m_scrollSpeed = 0.1f;
    }
    if (!std::isfinite(m_zoomLimits.x) || !std::isfinite(m_zoomLimits.y)) {
        engine::Log::Error(
            fmt::format("[Camera] OrthoCameraZoomControls '{}': m_zoomLimits ({}, {}) refused; using (1, 1)",
                        owner.name(), m_zoomLimits.x, m_zoomLimits.y));
        // With both limits at 1 the level is 1 whatever the curve returns.
        m_zoomLimits = engine::Vec2(1.0f);
    }

    std::vector<engine::Keyframe> keys;
    for (const engine::Vec2& key : m_zoomCurve) {
        if (std::isfinite(key.x) && std::isfinite(key.y))
            keys.push_back({key.x, key.y});
        else
            engine::Log::Error(
                fmt::format("[Camera] OrthoCameraZoomControls '{}': curve key ({}, {}) left out",
                            owner.name(), key.x, key.y));
    }
    if (keys.empty()) {
        engine::Log::Warning(fmt::format(
            "[Camera] OrthoCameraZoomControls '{}': no zoom curve; blending linearly between the limits",
            owner.name()));
        keys = {{0.0f, 0.0f}, {1.0f, 1.0f}};
    }
    // Scene keys may come in any order. NaN times were dropped above, since they would break the
    // ordering that sort relies on.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    m_curve.keys = std::move(keys);

    // Last, because it evaluates the curve and uses the checked forces.
    ResetZoom();
}

void OrthoCameraZoomControls::Update() {
    const engine::Input& input = engine::Engine::Get().input();
    if (input.GetKeyDown(engine::KeyCode::Z)) ResetZoom();
    ZoomByScrollValue(input.mouseScrollDelta() * m_scrollSpeed);
}

// Leaves 0..1 as it is and squeezes what lies beyond, so further scrolling moves less and less.
// With force 10, progress 2 gives 1 + 1 / 11 = 1.09 and can never pass 1.1; progress -1 gives
// -0.09. A force of 0 does not damp.
float OrthoCameraZoomControls::ResolveSpecificScrollProgress(float p) const {
    if (p > 1.0f) return (p - 1.0f) / (m_elasticForceClose * (p - 1.0f) + 1.0f) + 1.0f;
    if (p < 0.0f) return p / (1.0f - m_elasticForceFar * p);
    return p;
}

float OrthoCameraZoomControls::ResolveCurrentScrollProgress() const {
    return ResolveSpecificScrollProgress(m_currentScrollProgress);
}

// Stretches the whole damped range, overscroll included, over the curve's 0..1. With both forces
// at 10 the range is about -0.1 to 1.1, so progress 0 sits near 0.083 and progress 1 near 0.917;
// the outer parts of the curve show only during overscroll.
float OrthoCameraZoomControls::CurvePosition(float scrollProgress) const {
    const float low = ResolveSpecificScrollProgress(-kFarthestOverscroll);
    const float high = ResolveSpecificScrollProgress(kFarthestOverscroll);
    if (GeometryHelpers::Approximately(low, high)) return 0.0f;
    return std::clamp((ResolveSpecificScrollProgress(scrollProgress) - low) / (high - low), 0.0f, 1.0f);
}

float OrthoCameraZoomControls::LevelAtCurvePosition(float t) const {
    return m_zoomLimits.x + (m_zoomLimits.y - m_zoomLimits.x) * m_curve.Evaluate(t);
}

float OrthoCameraZoomControls::ZoomLevelAt(float scrollProgress) const {
    return LevelAtCurvePosition(CurvePosition(scrollProgress));
}

void OrthoCameraZoomControls::ApplyElasticScroll(float delta) {
    if (!std::isfinite(delta) || std::fabs(delta) < kMinScrollDelta) return;
    m_currentScrollProgress += delta;
    m_nonZeroDeltaLastTime = engine::Engine::Get().realtimeSinceStartup();
}

void OrthoCameraZoomControls::RollBack() {
    const double now = engine::Engine::Get().realtimeSinceStartup();
    // Waits for a short pause in the input, and for as long as a pinch holds the elastic zoom
    // active.
    if (now - m_nonZeroDeltaLastTime < kRollBackDelay || m_elasticZoomIsActive) return;
    const float p = m_currentScrollProgress;
    if (p >= 0.0f && p <= 1.0f) return;
    const float target = p > 1.0f ? 1.0f : 0.0f;
    const float distance = std::fabs(p - target);
    // The step is a share of the remaining distance, so the return slows towards the end. With
    // force 20 and a frame of 0.01 s, progress 1.5 moves by 0.01 * 0.5 * 20 = 0.1 to 1.4. Unscaled
    // time keeps it going while game time is stopped.
    const float step = engine::Engine::Get().unscaledDeltaTime() * distance * m_elasticForceRollBack;
    // A long frame or a large force can make the step longer than the way left; landing on the
    // target prevents swinging past it.
    m_currentScrollProgress = distance < step ? target : p + (target - p) / distance * step;
}

void OrthoCameraZoomControls::ZoomByScrollValue(float scrollValue) {
    // Before the roll-back, so that fresh input renews the delay and is not pulled back in the
    // same call. Both run even without a camera size, so the progress stays current.
    ApplyElasticScroll(scrollValue);
    RollBack();
    OrthoCameraSize* size = m_cameraSize.Get();
    if (!size) {
        if (!m_warnedNoCameraSize)
            engine::Log::Warning(fmt::format("[Camera] OrthoCameraZoomControls '{}': no camera size to zoom",
                                             gameObject().name()));
        m_warnedNoCameraSize = true;
        return;
    }
    m_warnedNoCameraSize = false;
    size->SetZoomLevel(ZoomLevelAt(m_currentScrollProgress));
}

// Halves the interval 20 times, to about a millionth, to find where the curve gives zoom level 1.
// This needs a level that rises along the curve. If it stays above 1, t runs to 0; if it never
// exceeds 1, t runs to 1.
void OrthoCameraZoomControls::ResetZoom() {
    float low = 0.0f;
    float high = 1.0f;
    float t = 0.5f;
    for (int i = 0; i < kResetSteps; ++i) {
        if (LevelAtCurvePosition(t) > 1.0f)
            high = t;
        else
            low = t;
        t = (low + high) * 0.5f;
    }
    // t is a curve position; the zoom position that shows it is found through the damping's range.
    // Zoom level 1 beyond the free range settles on its nearer end, where no roll-back moves it.
    const float rangeLow = ResolveSpecificScrollProgress(-kFarthestOverscroll);
    const float rangeHigh = ResolveSpecificScrollProgress(kFarthestOverscroll);
    // Undoes CurvePosition. Within 0..1 damping changes nothing, so the damped value is the
    // progress itself. With both forces at 10, t = 0.5 gives 0.5, while t = 0.05 gives about -0.04
    // and is clamped to 0.
    m_currentScrollProgress = std::clamp(rangeLow + t * (rangeHigh - rangeLow), 0.0f, 1.0f);
    if (OrthoCameraSize* size = m_cameraSize.Get()) size->SetZoomLevel(ZoomLevelAt(m_currentScrollProgress));
}

}  // namespace Game
