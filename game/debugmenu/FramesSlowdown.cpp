/*
 * Keeps one burner component behind a function-local static reference. Instance() fills it on
 * first use, Existing() only reads it, and LateUpdate() then spends the count set by SetFrames()
 * each frame.
 */
#include "game/debugmenu/FramesSlowdown.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"

namespace Game {

namespace {

engine::Ref<FramesSlowdown>& Shared() {
    static engine::Ref<FramesSlowdown> instance;
    return instance;
}

}  // namespace

FramesSlowdown* FramesSlowdown::Existing() {
    return Shared().Get();
}

FramesSlowdown& FramesSlowdown::Instance() {
    if (FramesSlowdown* existing = Existing()) return *existing;
    engine::GameObject* holder = engine::GameObject::Create(kObjectName);
    engine::GameObject::DontDestroyOnLoad(holder);
    auto* made = holder->AddComponent<FramesSlowdown>();
    Shared() = made;
    return *made;
}

void FramesSlowdown::SetFrames(int count) {
    frames = count > 0 ? count : 0;
}

// The result goes back into the member, so the chain carries over between frames: after 0.3 the
// next draw spans 0 to 0.7.
void FramesSlowdown::LateUpdate() {
    // Each number depends on the one before, so the loop cannot be skipped.
    for (int i = 0; i < frames; ++i) m_randomStuff = engine::Random::Range(0.0f, 1.0f - m_randomStuff);
}

}  // namespace Game
