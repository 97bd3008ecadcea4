#pragma once
// A recording aid: a finger image that follows the mouse, pressed while the button is held. The C
// key shows or hides it with a fade; building something hides it shortly after.
#include <memory>

#include "engine/animation/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/input/EaseSetting.h"

namespace engine {
template <class T>
class TypeBuilder;
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace engine

namespace Game {

class ISubscription;

class FingerMousePointer final : public engine::Component {
public:
    bool isVisible() const { return m_isVisible; }
    // Fades to shown or hidden; a running fade is replaced.
    void SetVisible(bool visible);

    static void Reflect(engine::TypeBuilder<FingerMousePointer>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnBuildingSlotLevelChanged();
    engine::Routine HideAfterDelay();
    void PlaceAtMouse();

    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    float m_fadingDuration = 0.2f;  // seconds for a full fade
    EaseSetting m_fadingEasing{engine::Ease::OutQuad};
    engine::Ref<engine::RectTransform> m_fingerContainer;
    engine::Ref<engine::Image> m_idleState;
    engine::Ref<engine::Image> m_pressedState;
    int m_mouseButtonId = 0;
    bool m_autoHideWhenBuilding = true;
    float m_autoHideDelay = 0.2f;
    bool m_isVisible = false;
    std::shared_ptr<ISubscription> m_subscription;

    engine::Tween m_fade;
    engine::RoutineHandle m_pendingHide;
};

}  // namespace Game
