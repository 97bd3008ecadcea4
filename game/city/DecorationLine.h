#pragma once
// A line on the ground with decorations along it. It stays hidden until the influence at one of
// its ends is strong enough (DecorationLineActivator), then grows from the stronger end.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/Notification.h"

namespace engine {
class LineRenderer;
}

namespace Game {

class DecorationLine : public engine::Component {
public:
    float influenceToActivate() const { return m_influenceToActivate; }
    bool wasActivated() const { return m_wasActivated; }
    bool isGrowing() const { return m_growing; }
    // World positions of its origin and of its far end (m_offset as (x, 0, y) in its own space).
    std::pair<engine::Vec3, engine::Vec3> GetBothPoints() const;
    // fromOriginPoint: grow from the origin end, else from the far end. Not animated: at once.
    void Show(bool fromOriginPoint, bool animated);

    // A decoration that has just appeared, for its appearance animation and effect.
    Notification<engine::GameObject&> onDecorationShown;

    static void Reflect(engine::TypeBuilder<DecorationLine>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::LineRenderer* line() const;
    void SetLine(const engine::Vec3& from, const engine::Vec3& to) const;
    void ShowDecoration(size_t index);
    void Finish();

    engine::Vec2 m_offset{1, 0};
    float m_influenceToActivate = 1;
    engine::Ref<engine::LineRenderer> m_lineRenderer;
    engine::Ref<engine::GameObject> m_decorContainer;
    float m_showSpeed = 2;
    engine::Vec2 m_randomPause{0, 0};

    bool m_wasActivated = false;
    bool m_growing = false;
    float m_pauseLeft = 0;
    engine::Vec3 m_from{0}, m_to{0}, m_tip{0};
    float m_startWidth = 0, m_endWidth = 0;
    float m_targetStartWidth = 0, m_targetEndWidth = 0;
    struct Decoration {
        engine::Ref<engine::GameObject> object;
        float lastDistance = 0;
        bool shown = false;
    };
    std::vector<Decoration> m_decorations;
};

}  // namespace Game
