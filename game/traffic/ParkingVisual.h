#pragma once
// The painted places of a parking: a line along the parking's x axis, one place width per place,
// growing or shrinking to the number of places after a short delay.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class LineRenderer;
}

namespace Game {

class ParkingVisual : public engine::Component {
public:
    // Only while active and when the number changes.
    void SetSize(int value, bool immediately);
    int size() const { return m_size; }

    static void Reflect(engine::TypeBuilder<ParkingVisual>& t);

protected:
    void Awake() override;

private:
    engine::Routine Animate(float target);
    void SetEnd(float x) const;

    engine::Ref<engine::LineRenderer> m_renderer;
    float m_placeWidth = 0.53f;
    float m_showDelay = 0.2f;
    float m_showSpeed = 1.5f;
    int m_size = 0;
    engine::RoutineHandle m_animation;
};

}  // namespace Game
