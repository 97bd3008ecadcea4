/*
 * Asks a condition each frame and, when the answer changes, switches the content object and its
 * place in the layout. Start first records the state as it stands, so the first Evaluate applies
 * only a real difference.
 */
#include "modules/debug_menu/ui/EmptyContainerIf.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/LayoutElement.h"

namespace UDM::UI {

void EmptyContainerIf::Reflect(engine::TypeBuilder<EmptyContainerIf>& t) {
    t.Base<EmptyContainer>().Field("layoutElement", &EmptyContainerIf::layoutElement);
}

void EmptyContainerIf::Awake() {
    if (!layoutElement) layoutElement = GetComponent<engine::LayoutElement>();
}

void EmptyContainerIf::Start() {
    engine::Transform& c = contentTransform();
    // With no separate content the block counts as shown, since its own object is running this
    // code.
    m_isActive = &c == &transform() ? true : c.gameObject().activeSelf();
    if (engine::LayoutElement* element = layoutElement.Get()) element->SetIgnoreLayout(!m_isActive);
    Evaluate();
}

void EmptyContainerIf::Evaluate() {
    bool shown = false;
    if (condition && !m_failed) {
        try {
            shown = condition();
        } catch (...) {
            // Set for good: the condition is not asked again, so a broken one logs once instead of
            // every frame.
            m_failed = true;
            engine::Log::Exception(
                fmt::format("[DebugMenu] A block's condition failed; the block stays hidden: {}",
                            engine::DescribeException(std::current_exception())));
        }
    } else if (!condition) {
        // Without a condition the block is shown.
        shown = true;
    }
    if (shown != m_isActive) Apply(shown);
}

void EmptyContainerIf::Apply(bool shown) {
    m_isActive = shown;
    engine::Transform& c = contentTransform();
    // Hiding the block's own object would stop its questions: only a separate content hides.
    if (&c != &transform()) c.gameObject().SetActive(shown);
    if (engine::LayoutElement* element = layoutElement.Get()) element->SetIgnoreLayout(!shown);
}

}  // namespace UDM::UI
