/*
 * Forwards the component's start and per-frame update to two optional hooks and exposes the row's
 * two texts.
 */
#include "modules/debug_menu/ui/DefaultLabelWithValue.h"

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace UDM::UI {

void DefaultLabelWithValue::Reflect(engine::TypeBuilder<DefaultLabelWithValue>& t) {
    t.Field("keyText", &DefaultLabelWithValue::keyText).Field("valueText", &DefaultLabelWithValue::valueText);
}

engine::Text* DefaultLabelWithValue::keyTextComponent() const {
    return keyText.Get();
}

engine::Text* DefaultLabelWithValue::valueTextComponent() const {
    return valueText.Get();
}

void DefaultLabelWithValue::Start() {
    // An empty std::function throws when called, so an unset hook is skipped.
    if (onStart) onStart();
}

void DefaultLabelWithValue::Update() {
    if (onUpdate) onUpdate();
}

}  // namespace UDM::UI
