/*
 * Combines the settings of the CanvasGroups on an object and its ancestors. All three queries
 * share one upward walk: alpha multiplies through every group visited, while interaction and
 * raycast blocking stop at the first group that refuses. Results are not stored, so a changed
 * group counts from the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

namespace {

// Calls visit(group) for each counting group from the object up; visit returns false to stop.
template <class F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            // A disabled group is passed over entirely, so its ignoreParentGroups does not end the
            // walk either.
            if (!group || !group->IsAlive() || !group->isActiveAndEnabled()) continue;
            // The group is visited before its ignore flag is tested, so it still counts itself and
            // cuts off only what follows.
            if (!visit(*group) || group->ignoreParentGroups()) return;
        }
    }
}

}  // namespace

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Field("m_alpha", &CanvasGroup::m_alpha)
        .Field("m_interactable", &CanvasGroup::m_interactable)
        .Field("m_blocksRaycasts", &CanvasGroup::m_blocksRaycasts)
        .Field("m_ignoreParentGroups", &CanvasGroup::m_ignoreParentGroups);
}

void CanvasGroup::SetAlpha(float alpha) {
    // std::clamp would pass NaN through, so non-finite values must be refused first.
    if (!std::isfinite(alpha)) {
        Log::Error(fmt::format("[Interface] CanvasGroup '{}': alpha {} is not finite; kept {}",
                               gameObject().name(), alpha, m_alpha));
        return;
    }
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1;
    // Nested alphas of 0.5 and 0.5 give 0.25; a non-finite one counts as 1.
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Data may hold any number; draw it as the nearest valid alpha.
        alpha *= std::isfinite(g.m_alpha) ? std::clamp(g.m_alpha, 0.0f, 1.0f) : 1.0f;
        return true;
    });
    return alpha;
}

bool CanvasGroup::GroupsAllowInteraction(const GameObject& object) {
    bool allow = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Plain assignment is enough because the walk ends at the first false; with no group, the
        // answer stays true.
        allow = g.m_interactable;
        return allow;
    });
    return allow;
}

bool CanvasGroup::GroupsBlockRaycasts(const GameObject& object) {
    bool block = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        block = g.m_blocksRaycasts;
        return block;
    });
    return block;
}

}  // namespace engine
