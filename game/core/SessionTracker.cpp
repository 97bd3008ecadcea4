/*
 * Creates one persistent helper object on demand and shares it between SessionTracker instances
 * through a static reference.
 */
#include "game/core/SessionTracker.h"

#include "engine/core/GameObject.h"
#include "game/core/SessionTrackerHelper.h"

namespace Game {

engine::Ref<SessionTrackerHelper> SessionTracker::m_helper;

SessionTracker::SessionTracker() {
    if (m_helper) return;
    auto* go = engine::GameObject::Create("SessionTracker");
    // Keeps the helper, and the pause state it holds, across scene loads.
    engine::GameObject::DontDestroyOnLoad(go);
    m_helper = go->AddComponent<SessionTrackerHelper>();
}

SessionTrackerHelper* SessionTracker::helper() const {
    return m_helper.Get();
}

}  // namespace Game
