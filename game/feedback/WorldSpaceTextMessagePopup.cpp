/*
 * Shows a text at a world position and runs its whole life as one tween sequence: grow, rise,
 * shrink, destroy. Show sets the text and starting pose, then builds the sequence; Start calls it
 * only for popups marked to show themselves. The sequence is kept so that a second Show or the
 * component's destruction can cancel it.
 */
#include "game/feedback/WorldSpaceTextMessagePopup.h"

#include <algorithm>

#include "engine/animation/TransformTweens.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"

namespace Game {

void WorldSpaceTextMessagePopup::Reflect(engine::TypeBuilder<WorldSpaceTextMessagePopup>& t) {
    t.Field("m_root", &WorldSpaceTextMessagePopup::m_root)
        .Field("m_text", &WorldSpaceTextMessagePopup::m_text)
        .Field("m_durationTotal", &WorldSpaceTextMessagePopup::m_durationTotal)
        .Field("m_durationAppearance", &WorldSpaceTextMessagePopup::m_durationAppearance)
        .Field("m_durationDisappearance", &WorldSpaceTextMessagePopup::m_durationDisappearance)
        .Field("m_movementDistance", &WorldSpaceTextMessagePopup::m_movementDistance)
        .Field("m_showOnStart", &WorldSpaceTextMessagePopup::m_showOnStart);
}

void WorldSpaceTextMessagePopup::Start() {
    // An active sequence means Show was already called, and its text and position must not be
    // replaced.
    if (!m_showOnStart || m_sequence.IsActive()) return;
    const engine::Text* text = m_text.Get();
    Show(root().position(), text ? text->text() : std::string(), 0.0f);
}

// Without a separate root, the popup moves and scales its own transform.
engine::Transform& WorldSpaceTextMessagePopup::root() const {
    engine::Transform* r = m_root.Get();
    return r ? *r : transform();
}

void WorldSpaceTextMessagePopup::Show(const engine::Vec3& worldPosition, const std::string& message,
                                      float delay) {
    if (engine::Text* text = m_text.Get())
        text->SetText(message);
    else
        engine::Log::Warning("WorldSpaceTextMessagePopup on '" + gameObject().name() + "' has no text; '" +
                             message + "' is not shown");
    engine::Transform& r = root();
    // The camera's rotation is copied once, so the text does not turn with a camera that moves
    // later.
    if (const engine::Camera* camera = engine::Camera::main()) r.SetRotation(camera->transform().rotation());
    r.SetPosition(worldPosition);
    // Scale 0 keeps the text invisible during the delay.
    r.SetLocalScale(engine::Vec3(0));

    // An earlier sequence would fight over the same transform, and its final callback would
    // destroy the popup too early.
    m_sequence.Kill();
    engine::TweenManager* tweens = engine::TweenManager::Current();
    if (!tweens) return;
    const float start = std::max(0.0f, delay);
    const float total = std::max(0.0f, m_durationTotal);
    const float appearance = std::clamp(m_durationAppearance, 0.0f, total);
    // Growing has priority and shrinking gets what is left, so the two never overlap. With a total
    // of 0.4 and 0.25 for each, shrinking is cut to 0.15 and starts at 0.25; with a total of 2 it
    // starts at 1.75. As appearance is at most the total, the upper bound is never negative.
    const float disappearance = std::clamp(m_durationDisappearance, 0.0f, total - appearance);
    // The callback holds a reference it can test instead of a raw pointer, as the object may be
    // gone before it runs.
    engine::Ref<engine::GameObject> self(&gameObject());
    m_sequence =
        tweens->Sequence()
            .Insert(start, engine::DOMove(r, worldPosition + engine::Vec3(0, m_movementDistance, 0), total)
                               .SetEase(engine::Ease::Linear))
            .Insert(start, engine::DOScale(r, 1.0f, appearance).SetEase(engine::Ease::OutQuad))
            .Insert(start + total - disappearance,
                    engine::DOScale(r, 0.0f, disappearance).SetEase(engine::Ease::InQuad))
            .InsertCallback(start + total + 0.01f,
                            [self] {
                                if (engine::GameObject* go = self.Get()) engine::Object::Destroy(go);
                            })
            .SetTarget(gameObject());
}

void WorldSpaceTextMessagePopup::OnDestroy() {
    // The tweens act on this popup's transform and must not outlive it.
    m_sequence.Kill();
}

}  // namespace Game
