/*
 * Repairs the radius and cooldown loaded from the scene, then enters the marker in the object
 * tracker, where InputController looks for the one nearest to a tap. The chosen marker only fires
 * its event; InputController reads the cooldown and does the waiting.
 */
#include "game/input/InputButtonMarker.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace Game {
namespace {

// Scene data arrives unchecked: a negative or non-finite value falls back to the default.
void CheckNonNegative(float& value, float fallback, const char* field, const engine::GameObject& owner) {
    // Zero passes: a cooldown of 0 lets the next tap through at once.
    if (std::isfinite(value) && value >= 0.0f) return;
    engine::Log::Error(fmt::format("[Input] InputButtonMarker '{}': {} {} refused; using {}", owner.name(),
                                   field, value, fallback));
    value = fallback;
}

}  // namespace

void InputButtonMarker::Reflect(engine::TypeBuilder<InputButtonMarker>& t) {
    t.Field("m_clickRadius", &InputButtonMarker::m_clickRadius)
        .Field("m_onClickEvent", &InputButtonMarker::m_onClickEvent)
        .Field("m_clickCooldown", &InputButtonMarker::m_clickCooldown)
        .Method("OnClicked", &InputButtonMarker::OnClicked);
}

void InputButtonMarker::Awake() {
    CheckNonNegative(m_clickRadius, 0.5f, "m_clickRadius", gameObject());
    CheckNonNegative(m_clickCooldown, 0.5f, "m_clickCooldown", gameObject());
    // Tracked after the checks, so a marker found through this entry already has its repaired
    // values.
    ObjectTrackerExtensions::Track<InputButtonMarker>(this);
}

void InputButtonMarker::OnClicked() {
    m_onClickEvent.Invoke();
}

}  // namespace Game
