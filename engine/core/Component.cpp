/*
 * Runs a component's lifecycle: Awake once, then alternating OnEnable and OnDisable calls.
 * m_enabled is the requested state and m_callbacksEnabled tells whether OnEnable is still owed an
 * OnDisable, so the two differ while the object is inactive. SetEnabled, Activate and Deactivate
 * all end in CallEnable or CallDisable, which keep the engine's update lists and the component's
 * routines in step.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Routine.h"
#include "engine/platform/Log.h"

namespace engine {

bool Component::isActiveAndEnabled() const {
    return m_enabled && m_gameObject && m_gameObject->activeInHierarchy() && IsAlive();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    // Stored even when the early return below skips the callbacks, so a later Activate sees the
    // new choice.
    m_enabled = enabled;
    if (!IsAlive() || !m_gameObject || !m_gameObject->m_lifecycleLive || !m_gameObject->activeInHierarchy())
        return;
    if (enabled)
        Activate();
    else if (m_callbacksEnabled)
        CallDisable();
}

// Reached only when a subclass doesn't override it or calls it: the first call clears the flag and
// drops the component from this phase.
void Component::Update() {
    m_hasUpdate = false;
    Engine::Get().UnlistPhase(this, false);
}

void Component::LateUpdate() {
    m_hasLateUpdate = false;
    Engine::Get().UnlistPhase(this, true);
}

void Component::SetUpdatesActive(bool active) {
    if (m_updatesActive == active) return;
    m_updatesActive = active;
    if (Engine::Exists()) Engine::Get().RefreshListing(this);
}

void Component::Activate() {
    if (!m_awoken) {
        // Set before the call, so an Awake that leads back into Activate doesn't run twice.
        m_awoken = true;
        Awake();
    }
    // Awake may have destroyed or deactivated us.
    if (m_enabled && !m_callbacksEnabled && IsAlive() && m_gameObject->activeInHierarchy()) CallEnable();
}

void Component::Deactivate() {
    if (m_callbacksEnabled) CallDisable();
}

void Component::CallEnable() {
    // Set before OnEnable, so disabling from inside it still reaches CallDisable.
    m_callbacksEnabled = true;
    Engine& engine = Engine::Get();
    engine.ListForUpdate(this);
    if (!m_started) engine.QueueStart(this);
    OnEnable();
}

void Component::CallDisable() {
    m_callbacksEnabled = false;
    Engine& engine = Engine::Get();
    engine.UnlistForUpdate(this);
    engine.routines().StopAllOwnedBy(Id());
    OnDisable();
}

void Component::MarkDestroyed() {
    if (m_destroyQueued) return;
    if (dynamic_cast<Transform*>(this)) {
        Log::Error("Can't destroy the Transform of '" + m_gameObject->name() +
                   "'; destroy the object instead");
        return;
    }
    m_destroyQueued = true;
    Object::MarkDestroyed();
    // Dead at once: no more Start or per-frame calls, though teardown waits for the frame's end.
    if (Engine::Exists()) Engine::Get().UnlistForUpdate(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // CallDisable stops owned routines, so new ones are accepted only while active; a refusal
    // returns an empty handle.
    if (!isActiveAndEnabled()) {
        Log::Warning("Routine couldn't be started because '" + m_gameObject->name() +
                     "' is inactive or disabled");
        return {};
    }
    return Engine::Get().routines().Start(Id(), std::move(routine));
}

bool Component::StopRoutine(RoutineHandle handle) {
    return Engine::Get().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Engine::Get().routines().StopAllOwnedBy(Id());
}

}  // namespace engine
