/*
 * Builds ready-made tweens for a transform's position, scale and rotation. Each shortcut fetches
 * the current manager, hands it a getter and a setter that capture the transform's address, then
 * tags the tween with that address as key and the object id as link. The getter runs when the
 * tween starts, not here, so the start value is read after any delay. With no current manager a
 * shortcut returns an empty handle, on which chained settings do nothing.
 */
#include "engine/animation/TransformTweens.h"

#include <string>

#include "engine/animation/TweenManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

TweenManager* ManagerFor(const char* what) {
    TweenManager* manager = TweenManager::Current();
    if (!manager) Log::Error(std::string(what) + ": no current TweenManager; no tween made");
    return manager;
}

// The key is the same address DOKill later passes to the manager; the link makes the manager test
// the object's liveness before it runs the getter or setter.
Tween Targeted(Tween tween, Transform& transform) {
    return tween.SetTarget(static_cast<const void*>(&transform)).SetLink(transform.Id());
}

}  // namespace

Tween DOMove(Transform& transform, Vec3 endValue, float duration) {
    TweenManager* manager = ManagerFor("DOMove");
    if (!manager) return {};
    // The lambdas outlive this call, so they hold the pointer by value; the link keeps it from
    // being used once the transform is gone.
    Transform* t = &transform;
    return Targeted(
        manager->To([t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, endValue, duration),
        transform);
}

Tween DOLocalMove(Transform& transform, Vec3 endValue, float duration) {
    TweenManager* manager = ManagerFor("DOLocalMove");
    if (!manager) return {};
    Transform* t = &transform;
    return Targeted(manager->To([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); },
                                endValue, duration),
                    transform);
}

Tween DOScale(Transform& transform, Vec3 endValue, float duration) {
    TweenManager* manager = ManagerFor("DOScale");
    if (!manager) return {};
    Transform* t = &transform;
    return Targeted(manager->To([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); },
                                endValue, duration),
                    transform);
}

Tween DOScale(Transform& transform, float endValue, float duration) {
    // One factor for all three axes: 2 becomes (2, 2, 2).
    return DOScale(transform, Vec3(endValue), duration);
}

Tween DOPunchScale(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    TweenManager* manager = ManagerFor("DOPunchScale");
    if (!manager) return {};
    Transform* t = &transform;
    // With vibrato 10 and 0.5 seconds the manager makes 10 * 0.5 = 5 swings, the last one back to
    // the start.
    return Targeted(manager->Punch([t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); },
                                   punch, duration, vibrato, elasticity),
                    transform);
}

Tween DOPunchPosition(Transform& transform, Vec3 punch, float duration, int vibrato, float elasticity) {
    TweenManager* manager = ManagerFor("DOPunchPosition");
    if (!manager) return {};
    Transform* t = &transform;
    return Targeted(
        manager->Punch([t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, punch,
                       duration, vibrato, elasticity),
        transform);
}

Tween DORotate(Transform& transform, Vec3 endValue, float duration, RotateMode mode) {
    TweenManager* manager = ManagerFor("DORotate");
    if (!manager) return {};
    Transform* t = &transform;
    // Angles are blended as plain numbers here; as a rotation, an end of 360 degrees equals 0 and
    // would not turn at all.
    if (mode == RotateMode::FastBeyond360)
        return Targeted(manager->To([t] { return t->eulerAngles(); }, [t](Vec3 v) { t->SetEulerAngles(v); },
                                    endValue, duration),
                        transform);
    // Slerp takes the shorter way round: from 0 to 270 degrees about one axis it turns 90 the
    // other way.
    return Targeted(manager->To([t] { return t->rotation(); }, [t](Quat q) { t->SetRotation(q); },
                                QuatFromEulerDegrees(endValue), duration),
                    transform);
}

Tween DOLocalRotate(Transform& transform, Vec3 endValue, float duration, RotateMode mode) {
    TweenManager* manager = ManagerFor("DOLocalRotate");
    if (!manager) return {};
    Transform* t = &transform;
    if (mode == RotateMode::FastBeyond360)
        return Targeted(manager->To([t] { return t->localEulerAngles(); },
                                    [t](Vec3 v) { t->SetLocalEulerAngles(v); }, endValue, duration),
                        transform);
    return Targeted(manager->To([t] { return t->localRotation(); }, [t](Quat q) { t->SetLocalRotation(q); },
                                QuatFromEulerDegrees(endValue), duration),
                    transform);
}

int DOKill(Transform& transform, bool complete) {
    TweenManager* manager = TweenManager::Current();
    // No manager means no tweens to stop, so this is a quiet 0, while the shortcuts above log an
    // error.
    return manager ? manager->Kill(&transform, complete) : 0;
}

}  // namespace engine
