#include "game/debugmenu/InvisibleUI.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"

namespace Game {

namespace {

engine::LiveList<InvisibleUI>& Marked() {
    static engine::LiveList<InvisibleUI> list;
    return list;
}

}  // namespace

void InvisibleUI::Reflect(engine::TypeBuilder<InvisibleUI>& /*t*/) {}

void InvisibleUI::SetInvisible(bool invisible) {
    m_isInvisible = invisible;
    // Disabled elements catch up when they are enabled again.
    for (InvisibleUI* element : Marked().items()) element->Apply();
}

engine::CanvasGroup& InvisibleUI::canvasGroup() {
    if (engine::CanvasGroup* group = m_canvasGroup.Get()) return *group;
    engine::CanvasGroup* group = GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject().AddComponent<engine::CanvasGroup>();
    m_canvasGroup = group;
    return *group;
}

void InvisibleUI::OnEnable() {
    Marked().Add(this);
    // One made while the interface is hidden hides at once; otherwise nothing is added to it.
    Apply();
}

void InvisibleUI::OnDisable() {
    Marked().Remove(this);
}

void InvisibleUI::Apply() {
    // A shown element that never hid needs no group.
    if (!m_isInvisible && !m_canvasGroup && !GetComponent<engine::CanvasGroup>()) return;
    canvasGroup().SetAlpha(m_isInvisible ? 0.0f : 1.0f);
}

}  // namespace Game
