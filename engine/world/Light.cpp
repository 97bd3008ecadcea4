/*
 * Holds a directional light's colour and intensity, and keeps the enabled lights in one shared
 * list that OnEnable and OnDisable maintain.
 */
#include "engine/world/Light.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/LiveList.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

LiveList<Light>& Lights() {
    static LiveList<Light> list;
    return list;
}

}  // namespace

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("m_color", &Light::m_color).Field("m_intensity", &Light::m_intensity);
}

const std::vector<Light*>& Light::live() {
    return Lights().items();
}

void Light::Awake() {
    // Zero is valid, so a light may be enabled and still give nothing.
    if (!std::isfinite(m_intensity) || m_intensity < 0) {
        Log::Error(
            fmt::format("[Light] '{}': intensity {} refused; using 1", gameObject().name(), m_intensity));
        m_intensity = 1.0f;
    }
}

void Light::OnEnable() {
    Lights().Add(this);
}
void Light::OnDisable() {
    Lights().Remove(this);
}

// A refused value leaves the old intensity in place, whereas Awake falls back to 1.
void Light::SetIntensity(float intensity) {
    if (!std::isfinite(intensity) || intensity < 0) {
        Log::Error(fmt::format("[Light] '{}': intensity {} refused", gameObject().name(), intensity));
        return;
    }
    m_intensity = intensity;
}

// Read from the transform on each call, so it follows rotation.
Vec3 Light::direction() const {
    return transform().forward();
}

}  // namespace engine
