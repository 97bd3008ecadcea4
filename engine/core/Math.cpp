#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace engine {

Quat QuatFromEulerDegrees(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    // Rotate about z, then x, then y (yaw last), so a pitch then yaw reads naturally.
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 EulerDegreesFromQuat(const Quat& q) {
    // Inverse of the y*x*z composition above. The pitch comes from atan2 rather than asin, which
    // loses precision near +-90 degrees; yaw and roll stay separable until cos(pitch) is truly tiny.
    const float len = glm::length(q);
    if (!(len > 1e-12f) || !std::isfinite(len)) return Vec3(0);
    const glm::mat3 m = glm::mat3_cast(q / len);
    const float cosX = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    const float x = std::atan2(-m[2][1], cosX);
    float y, z;
    if (cosX > 1e-6f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: only yaw +- roll is defined; put it all in yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vec3 deg = glm::degrees(Vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

void Bounds::Encapsulate(const Vec3& point) {
    const Vec3 mn = glm::min(Min(), point), mx = glm::max(Max(), point);
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

void Bounds::Encapsulate(const Bounds& other) {
    Encapsulate(other.Min());
    Encapsulate(other.Max());
}

bool Bounds::Contains(const Vec3& p) const {
    const Vec3 mn = Min(), mx = Max();
    return p.x >= mn.x && p.y >= mn.y && p.z >= mn.z && p.x <= mx.x && p.y <= mx.y && p.z <= mx.z;
}

bool RaycastGround(const Ray& ray, float& distance, float height) {
    if (std::abs(ray.direction.y) < 1e-8f) return false;
    const float t = (height - ray.origin.y) / ray.direction.y;
    if (t < 0) return false;
    distance = t;
    return true;
}

}  // namespace engine
