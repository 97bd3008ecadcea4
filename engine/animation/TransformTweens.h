#pragma once
// Tween shortcuts on a Transform, made in TweenManager::Current(). Every tween targets the transform:
// TweenManager::Kill(&transform) stops it, and it dies untouched once the transform is destroyed.
#include "engine/animation/Tween.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

enum class RotateMode {
    Fast,           // shortest arc to the end rotation
    FastBeyond360,  // Euler angles interpolated as given, so 360 means a full turn
};

Tween DOMove(Transform& transform, Vec3 endValue, float duration);
Tween DOLocalMove(Transform& transform, Vec3 endValue, float duration);
Tween DOScale(Transform& transform, Vec3 endValue, float duration);
Tween DOScale(Transform& transform, float endValue, float duration);
// Punches around the current local scale / local position and returns exactly to it.
Tween DOPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
Tween DOPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
// Euler angles in degrees.
Tween DORotate(Transform& transform, Vec3 endValue, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& transform, Vec3 endValue, float duration, RotateMode mode = RotateMode::Fast);
// Kills the transform's tweens; returns how many.
int DOKill(Transform& transform, bool complete = false);

}  // namespace engine
