#pragma once
// The camera the city is seen through: an orthographic projection looking along its transform's +z.
//
// Screen points are pixels with the origin at the bottom left. Camera space is x right, y up,
// z forward (depth); the projection maps it to normalised device coordinates in [-1, 1] on all
// three axes, near plane at -1 (left-handed, OpenGL-style clip volume).
#include <glm/mat4x4.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

class Camera final : public Component {
public:
    // The first enabled, live camera marked main, in enable order; null when there is none.
    static Camera* main();
    // Every enabled camera, in enable order.
    static const std::vector<Camera*>& allCameras();

    // Half the visible world height.
    float orthographicSize() const { return m_orthographicSize; }
    // Non-positive or non-finite sizes are refused with a log line.
    void SetOrthographicSize(float size);
    float nearClipPlane() const { return m_nearClipPlane; }
    float farClipPlane() const { return m_farClipPlane; }
    // Refused with a log line unless 0 <= near < far and both are finite.
    void SetClipPlanes(float nearPlane, float farPlane);
    const Color& backgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const Color& color) { m_backgroundColor = color; }
    bool isMain() const { return m_isMain; }
    void SetIsMain(bool isMain) { m_isMain = isMain; }

    // Screen width over height; 1 when the screen size is not usable.
    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;
    // World size of the visible area (width, height).
    Vec2 visibleSize() const;

    // World to camera space (x right, y up, z forward).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    // Parallel ray along the camera's forward, starting on the near plane.
    Ray ScreenPointToRay(const Vec2& screenPixels) const;
    // x, y in pixels; z is the depth in front of the camera, in world units.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // Inverse of WorldToScreenPoint: z is the depth in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;

    static void Reflect(TypeBuilder<Camera>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float m_orthographicSize = 5.0f;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    Color m_backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool m_isMain = true;
};

}  // namespace engine
