#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

int g_passDepth = 0;

void RebuildTree(Transform& t) {
    if (auto* group = t.gameObject().GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled())
        group->ApplyLayout();
    for (Transform* child : t.children()) RebuildTree(*child);
}

LayoutGroup* EnabledGroup(const Transform* t) {
    if (!t) return nullptr;
    auto* g = t->gameObject().GetComponent<LayoutGroup>();
    return g && g->isActiveAndEnabled() ? g : nullptr;
}

}  // namespace

bool LayoutRebuilder::inPass() {
    return g_passDepth > 0;
}
LayoutRebuilder::PassScope::PassScope() {
    ++g_passDepth;
}
LayoutRebuilder::PassScope::~PassScope() {
    --g_passDepth;
}

void LayoutRebuilder::ForceRebuild(RectTransform& rect) {
    const PassScope pass;
    RebuildTree(rect.transform());
}

void LayoutRebuilder::MarkForRebuild(RectTransform& rect) {
    if (auto* own = rect.gameObject().GetComponent<LayoutGroup>()) own->SetDirty();
    // A child's size feeds its parent group, whose size feeds the group above it.
    for (const Transform* t = rect.transform().parent(); t; t = t->parent()) {
        auto* group = t->gameObject().GetComponent<LayoutGroup>();
        if (!group) break;
        group->SetDirty();
    }
}

void LayoutRebuilder::RebuildPending() {
    const auto& groups = LayoutGroup::allLayoutGroups();
    for (size_t i = 0; i < groups.size(); ++i) {
        LayoutGroup* group = groups[i];
        if (!group->isDirty()) continue;
        // Start from the outermost dirty group so parents size their children first.
        const Transform* top = &group->transform();
        for (const Transform* t = top->parent(); LayoutGroup* above = EnabledGroup(t); t = t->parent())
            if (above->isDirty()) top = t;
        auto* rect = top->gameObject().GetComponent<RectTransform>();
        if (rect)
            ForceRebuild(*rect);
        else
            group->ApplyLayout();  // clears the flag; with no rect there is nothing to lay out
    }
}

}  // namespace engine
