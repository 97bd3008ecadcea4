/*
 * Converts between world space, camera space and screen pixels for an orthographic view, and keeps
 * one shared list of enabled cameras. OnEnable and OnDisable maintain that list, and main()
 * searches it. Awake repairs loaded values while the setters refuse bad ones, so the conversions
 * can divide by the view's half extents. Projection and both point conversions take those extents
 * from visibleSize(), which keeps them in agreement while the screen size stays the same.
 */
#include "engine/world/Camera.h"

#include <fmt/format.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/LiveList.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

LiveList<Camera>& Cameras() {
    static LiveList<Camera> list;
    return list;
}

constexpr float kDefaultSize = 5.0f;

// The finite test is there for infinity, which would pass the comparison with zero; NaN fails
// either way.
bool ValidSize(float size) {
    return std::isfinite(size) && size > 0.0f;
}
// Near may be 0, but near equal to far is refused because the projection divides by their
// difference.
bool ValidClip(float nearPlane, float farPlane) {
    return std::isfinite(nearPlane) && std::isfinite(farPlane) && nearPlane >= 0.0f && nearPlane < farPlane;
}

// A screen the front-end has not sized yet would make every conversion divide by zero; such a
// screen counts as 1x1 pixels, with one warning until the screen becomes usable again.
bool ScreenUsable() {
    // Shared by all cameras, so a bad screen size is logged once and not once per camera or per
    // call.
    static bool warned = false;
    // One bad dimension discards both: a 1920x0 screen counts as 1x1, not 1920x1.
    if (Screen::width() > 0 && Screen::height() > 0) {
        warned = false;
        return true;
    }
    if (!warned)
        Log::Warning(fmt::format("[Camera] Screen size {}x{} is not usable; using 1x1 pixels",
                                 Screen::width(), Screen::height()));
    warned = true;
    return false;
}

}  // namespace

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("m_orthographicSize", &Camera::m_orthographicSize)
        .Field("m_nearClipPlane", &Camera::m_nearClipPlane)
        .Field("m_farClipPlane", &Camera::m_farClipPlane)
        .Field("m_backgroundColor", &Camera::m_backgroundColor)
        .Field("m_isMain", &Camera::m_isMain);
}

Camera* Camera::main() {
    // Cameras are marked main by default, so several may match; the one enabled earliest wins.
    for (Camera* camera : Cameras().items())
        if (camera->m_isMain && camera->isActiveAndEnabled()) return camera;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    return Cameras().items();
}

void Camera::Awake() {
    // Data from scenes arrives unchecked.
    if (!ValidSize(m_orthographicSize)) {
        Log::Error(fmt::format("[Camera] '{}': orthographic size {} is not positive; using {}",
                               gameObject().name(), m_orthographicSize, kDefaultSize));
        m_orthographicSize = kDefaultSize;
    }
    // The planes are only valid as a pair, so both are replaced: 10..5 becomes 0.3..1000.
    if (!ValidClip(m_nearClipPlane, m_farClipPlane)) {
        Log::Error(fmt::format("[Camera] '{}': clip planes {}..{} are not usable; using 0.3..1000",
                               gameObject().name(), m_nearClipPlane, m_farClipPlane));
        m_nearClipPlane = 0.3f;
        m_farClipPlane = 1000.0f;
    }
}

void Camera::OnEnable() {
    Cameras().Add(this);
}
void Camera::OnDisable() {
    Cameras().Remove(this);
}

void Camera::SetOrthographicSize(float size) {
    if (!ValidSize(size)) {
        Log::Error(fmt::format("[Camera] '{}': orthographic size {} refused; keeping {}", gameObject().name(),
                               size, m_orthographicSize));
        return;
    }
    m_orthographicSize = size;
}

// Taking both planes in one call lets 0.3..1000 become 2000..3000 without passing through an
// invalid pair.
void Camera::SetClipPlanes(float nearPlane, float farPlane) {
    if (!ValidClip(nearPlane, farPlane)) {
        Log::Error(fmt::format("[Camera] '{}': clip planes {}..{} refused", gameObject().name(), nearPlane,
                               farPlane));
        return;
    }
    m_nearClipPlane = nearPlane;
    m_farClipPlane = farPlane;
}

float Camera::pixelWidth() const {
    return ScreenUsable() ? static_cast<float>(Screen::width()) : 1.0f;
}
float Camera::pixelHeight() const {
    return ScreenUsable() ? static_cast<float>(Screen::height()) : 1.0f;
}

float Camera::aspect() const {
    return pixelWidth() / pixelHeight();
}

// Size 5 on a 1920x1080 screen gives about 17.78 by 10 world units.
Vec2 Camera::visibleSize() const {
    return {2.0f * m_orthographicSize * aspect(), 2.0f * m_orthographicSize};
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Rigid inverse; the camera's scale does not change what it sees.
    const glm::mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    // glm::translate multiplies on the right, so a point is first moved by the negated position
    // and then rotated.
    return glm::translate(rotation, -t.position());
}

glm::mat4 Camera::projectionMatrix() const {
    const Vec2 half = visibleSize() * 0.5f;
    return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, m_nearClipPlane, m_farClipPlane);
}

Ray Camera::ScreenPointToRay(const Vec2& screenPixels) const {
    const Transform& t = transform();
    Ray ray;
    // The near distance serves directly as z, because ScreenToWorldPoint takes a depth in world
    // units.
    ray.origin = ScreenToWorldPoint(Vec3(screenPixels, m_nearClipPlane));
    ray.direction = t.forward();
    return ray;
}

// Nothing is clamped: points out of view give pixels beyond the screen, and points behind the
// camera a negative z.
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Transform& t = transform();
    const Vec3 local = glm::conjugate(t.rotation()) * (world - t.position());
    const Vec2 half = visibleSize() * 0.5f;
    const float u = (local.x / half.x + 1.0f) * 0.5f;
    // With size 5 and 1080 pixels of height, local y 2.5 gives v = 0.75, which is pixel 810.
    const float v = (local.y / half.y + 1.0f) * 0.5f;
    return {u * pixelWidth(), v * pixelHeight(), local.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Transform& t = transform();
    const Vec2 half = visibleSize() * 0.5f;
    const float x = (screen.x / pixelWidth() * 2.0f - 1.0f) * half.x;
    // Undoes the mapping above: pixel 810 of 1080 gives 0.5, times half height 5 is 2.5.
    const float y = (screen.y / pixelHeight() * 2.0f - 1.0f) * half.y;
    return t.position() + t.rotation() * Vec3(x, y, screen.z);
}

}  // namespace engine
