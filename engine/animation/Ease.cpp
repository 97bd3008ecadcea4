/*
 * Maps progress t from 0 to 1 onto an eased value and converts ease names to and from the enum.
 * Evaluate settles the endpoints first, then picks a formula by enum value; the elastic and bounce
 * cases share the helper functions above it. Most InOut cases use one formula below 0.5 and
 * another from there on, and the two must meet at 0.5. Name lookup relies on kNames having the
 * same order as the enum.
 */
#include "engine/animation/Ease.h"

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted to its own lowest point: 0, 0.75, 0.9375 and
// 0.984375. For t = 0.5 the second applies: t becomes about -0.045, and 0.015625 + 0.75 gives
// 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Penner's elastic with amplitude a >= 1 and period p; s is the phase that starts the wave at 0.
float ElasticWave(float t, float a, float p) {
    // asin needs 1/a to be at most 1, hence the limit on a. With a = 1 and p = 0.3, s is a quarter
    // period, 0.075. The wave is -1 at t = 0, and the 1 that OutElastic adds brings the curve to
    // 0.
    const float s = p / (2.0f * kPi) * std::asin(1.0f / a);
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p);
}

// The mirror image for the In half: u runs from -1 to 0.
float RisingWave(float u, float a, float p) {
    // At u = 0 the wave is -1, so the negation in InElastic makes the curve end at 1.
    const float s = p / (2.0f * kPi) * std::asin(1.0f / a);
    return a * std::pow(2.0f, 10.0f * u) * std::sin((u - s) * (2.0f * kPi) / p);
}

// Indexed by the enum's numeric value. The assert below catches a missing or extra name but not
// two that are swapped.
constexpr const char* kNames[] = {
    "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",    "InOutBack",
    "InBounce",  "OutBounce",  "InOutBounce",
};
static_assert(std::size(kNames) == static_cast<size_t>(Ease::InOutBounce) + 1);

}  // namespace

// overshootOrAmplitude is the overshoot for the Back eases and the amplitude for the Elastic ones;
// NaN selects the default. Back and Elastic results can leave the range 0 to 1, so callers must
// not assume it.
float Evaluate(Ease ease, float t, float overshootOrAmplitude, float period) {
    // Endpoints are exact for every curve so a finished tween lands on its end value.
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    if (t >= 1.0f) return 1.0f;
    const bool standard = std::isnan(overshootOrAmplitude);
    const float s = standard ? kDefaultOvershoot : overshootOrAmplitude;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        case Ease::InOutQuad:
            // At t = 0.75 this gives -1 + 2.5 * 0.75 = 0.875, the mirror of 0.125 at t = 0.25.
            return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u + 1.0f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = t - 1.0f;
            return 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * u * u * u * u * u + 1.0f;
        }
        case Ease::InExpo:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
            return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc:
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            return 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
        case Ease::InElastic: {
            // The default amplitude is 1, not the overshoot default held in s. Smaller amplitudes
            // are raised to 1 to keep asin within its domain.
            const float a = standard || s < 1.0f ? 1.0f : s;
            const float p = period > 0.0f ? period : 0.3f;
            return -RisingWave(t - 1.0f, a, p);
        }
        case Ease::OutElastic: {
            const float a = standard || s < 1.0f ? 1.0f : s;
            const float p = period > 0.0f ? period : 0.3f;
            return ElasticWave(t, a, p) + 1.0f;
        }
        case Ease::InOutElastic: {
            const float a = standard || s < 1.0f ? 1.0f : s;
            const float p = period > 0.0f ? period : 0.45f;
            if (t < 0.5f) return -0.5f * RisingWave(2.0f * t - 1.0f, a, p);
            // Both halves give 0.5 at t = 0.5, where each wave is -1.
            return 0.5f * ElasticWave(2.0f * t - 1.0f, a, p) + 1.0f;
        }
        case Ease::InBack:
            // Negative while t is below s / (s + 1). With s = 1, t = 0.25 gives 0.0625 * (0.5 - 1)
            // = -0.03125.
            return t * t * ((s + 1.0f) * t - s);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Both halves must use the same scaled overshoot; it cancels out at t = 0.5, where
            // each gives 0.5.
            const float k = s * 1.525f;
            if (t < 0.5f) return 0.5f * (4.0f * t * t * ((k + 1.0f) * 2.0f * t - k));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * ((k + 1.0f) * u + k) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // At t = 0.25 this is 0.5 * (1 - OutBounce(0.5)) = 0.5 * 0.234375, about 0.117.
            if (t < 0.5f) return 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t));
            return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached by an enum value without a case, which is treated as linear.
    return t;
}

const char* ToString(Ease ease) {
    const auto index = static_cast<size_t>(ease);
    return index < std::size(kNames) ? kNames[index] : "Linear";
}

// Matches the exact spelling, case included, and leaves out untouched when nothing matches.
bool TryParseEase(std::string_view name, Ease& out) {
    for (size_t i = 0; i < std::size(kNames); ++i) {
        if (name == kNames[i]) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

Ease ParseEase(std::string_view name, Ease fallback) {
    Ease ease = fallback;
    if (TryParseEase(name, ease)) return ease;
    Log::Warning("Unknown ease '" + std::string(name) + "', using " + ToString(fallback));
    return fallback;
}

}  // namespace engine
