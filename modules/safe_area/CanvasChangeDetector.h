#pragma once
// Sits on a root canvas and raises OnChanged when the canvas's size, scale or position, the screen
// orientation or the screen's safe area changes, so safe-area containers recompute only then.
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Application.h"
#include "engine/scene/EventT.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace Brisk::SafeArea {

class CanvasChangeDetector final : public engine::Component {
public:
    // Raised at most once per frame, on the frame a change is seen (and on the first frame).
    engine::EventT<> OnChanged;

    // The canvas's detector, added to the canvas's object when it has none.
    static CanvasChangeDetector& GetDetector(engine::Canvas& canvas);

    // Compares with the values stored at the last change; raises OnChanged and stores the current
    // ones when something moved by a unit (pixel for the safe area) or more. Update calls it.
    bool DetectChanges();

protected:
    void Update() override;

private:
    engine::RectTransform& rectTransform();

    engine::Ref<engine::RectTransform> m_rectTransform;
    engine::Vec2 m_previousCanvasSize{0};
    engine::Vec3 m_previousCanvasScale{0};
    engine::Vec3 m_previousCanvasPosition{0};
    engine::Rect m_previousSafeArea;
    std::optional<engine::ScreenOrientation> m_previousScreenOrientation;
};

}  // namespace Brisk::SafeArea
