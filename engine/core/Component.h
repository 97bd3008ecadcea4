#pragma once
// Components: behaviour attached to a game object, driven by the engine's lifecycle calls.
//
// Order for one component: Awake, OnEnable, Start (once, before its first Update), Update and
// LateUpdate each frame, OnDisable, OnDestroy. Awake and OnEnable wait while the object is inactive.
//
// The frame loop visits only components whose type overrides Update or LateUpdate: the base
// versions are private, so an override cannot call them, and when one does run it is the final
// overrider. It then takes its component off that per-frame list for good.
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Routine;
struct RoutineHandle;

class Component : public Object {
public:
    GameObject& gameObject() const { return *m_gameObject; }
    // Kept beside the object: the commonest lookup of all, and one pointer fewer to follow.
    Transform& transform() const { return *m_transform; }

    // The component's own flag (a Transform is always enabled).
    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and alive.
    bool isActiveAndEnabled() const;

    // While off, the frame loop skips this component's Update and LateUpdate without calling them.
    // It keeps its place in the order, so turning them back on changes nothing else: for components
    // that have work only now and then (a delay to count down, a clip to play). On by default.
    void SetUpdatesActive(bool active);
    bool updatesActive() const { return m_updatesActive; }

    // Routines owned by this component; they stop when it is disabled or destroyed.
    // Starting one on an inactive or disabled component is refused with a warning.
    RoutineHandle StartRoutine(Routine routine);
    bool StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Convenience lookups on the same object.
    template <class T>
    T* GetComponent() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    void MarkDestroyed() override;

private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    friend class SceneBuilderWork;

    // Overridable, not callable by derived classes (see above).
    virtual void Update();
    virtual void LateUpdate();

    // Lifecycle plumbing, driven by GameObject and Engine.
    void Activate();    // awake if needed, then enable if the own flag is set
    void Deactivate();  // disable if currently enabled
    void CallEnable();
    void CallDisable();

    GameObject* m_gameObject = nullptr;
    Transform* m_transform = nullptr;  // the object's transform (fixed for its life)
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_callbacksEnabled = false;  // OnEnable ran and OnDisable has not
    bool m_started = false;
    bool m_destroyQueued = false;
    bool m_updatesActive = true;
    bool m_hasUpdate = true;  // cleared when the base Update runs: the type has none
    bool m_hasLateUpdate = true;
    // Slots in the engine's per-frame lists and start queue; -1 when not there.
    int m_updateIndex = -1;
    int m_lateUpdateIndex = -1;
    int m_startIndex = -1;
};

}  // namespace engine

// GameObject.h defines Component::GetComponent once GameObject is complete.
#include "engine/core/GameObject.h"
