/*
 * Holds the scene-wide colours and fog in one struct that every getter and setter reaches through
 * Current(). The colour getters return references into it, so a kept reference shows later
 * changes, including a Reset. Only the fog distances are checked before they are stored.
 */
#include "engine/world/RenderSettings.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// These initialisers are the single source of the defaults, since Reset assigns a fresh Settings.
struct Settings {
    Color ambient{0.5f, 0.5f, 0.5f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    Color background{0.19f, 0.30f, 0.47f, 1.0f};
};

Settings& Current() {
    static Settings settings;
    return settings;
}

}  // namespace

const Color& RenderSettings::ambientLight() {
    return Current().ambient;
}
void RenderSettings::SetAmbientLight(const Color& color) {
    Current().ambient = color;
}
bool RenderSettings::fog() {
    return Current().fog;
}
void RenderSettings::SetFog(bool on) {
    Current().fog = on;
}
const Color& RenderSettings::fogColor() {
    return Current().fogColor;
}
void RenderSettings::SetFogColor(const Color& color) {
    Current().fogColor = color;
}
float RenderSettings::fogStartDistance() {
    return Current().fogStart;
}
float RenderSettings::fogEndDistance() {
    return Current().fogEnd;
}

void RenderSettings::SetFogDistances(float start, float end) {
    // NaN would pass both comparisons, hence the finite checks. Both values are stored or neither,
    // and equal ones are refused, so end stays above start.
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0 || end <= start) {
        Log::Error(fmt::format("[RenderSettings] fog distances {}..{} refused", start, end));
        return;
    }
    Current().fogStart = start;
    Current().fogEnd = end;
}

const Color& RenderSettings::backgroundColor() {
    return Current().background;
}
void RenderSettings::SetBackgroundColor(const Color& color) {
    Current().background = color;
}
void RenderSettings::Reset() {
    Current() = Settings{};
}

}  // namespace engine
