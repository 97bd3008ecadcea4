/*
 * Gates the click event and reports whether it was invoked.
 */
#include "engine/ui/Button.h"

namespace engine {

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    m_onClick.Invoke();
    return true;
}

}  // namespace engine
