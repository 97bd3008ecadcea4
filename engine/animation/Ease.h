#pragma once
// Easing curves: the standard Penner set, as tween and animation code names them.
#include <limits>
#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr float kDefaultOvershoot = 1.70158f;
// Asks for the curve's textbook parameter: overshoot 1.70158 for Back, amplitude 1 for Elastic.
inline constexpr float kStandardEaseParameter = std::numeric_limits<float>::quiet_NaN();

// Eased progress for t in [0, 1] (t is clamped; NaN counts as 0). Exactly 0 at t = 0 and 1 at t = 1;
// Back and Elastic leave [0, 1] in between. overshootOrAmplitude is the Back overshoot or the Elastic
// amplitude (below 1 means 1); period is the Elastic period, 0 for the usual 0.3 (0.45 for InOut).
float Evaluate(Ease ease, float t, float overshootOrAmplitude = kStandardEaseParameter, float period = 0.0f);

// "OutBack" and friends, as data files spell them.
const char* ToString(Ease ease);
bool TryParseEase(std::string_view name, Ease& out);
// Logs a warning naming the bad text and returns the fallback.
Ease ParseEase(std::string_view name, Ease fallback);

}  // namespace engine
