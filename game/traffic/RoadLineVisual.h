#pragma once
// One line of a road segment (a dirt track, a paved road, ...), drawn from the segment's p1 to p2
// a little above the ground; animated, it grows from p1 at its show speed.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class LineRenderer;
}

namespace Game {

class RoadConnection;

class RoadLineVisual : public engine::Component {
public:
    // The line is fully drawn.
    bool isBuilt() const { return m_isBuilt; }
    // Nothing when already built. Animated: restarts from p1 and grows over the next frames.
    void Show(bool animated);

    RoadConnection* connection() const;
    // A complete line of a higher level lies over this one: it need not be drawn.
    void SetCovered(bool covered);

    static void Reflect(engine::TypeBuilder<RoadLineVisual>& t);

private:
    engine::Routine Grow(engine::Vec3 from, engine::Vec3 to);

    engine::Ref<RoadConnection> m_connection;
    engine::Ref<engine::LineRenderer> m_lineRenderer;
    float m_showSpeed = 2;
    float m_height = 0.001f;

    bool m_isBuilt = false;
    engine::RoutineHandle m_routine;
};

}  // namespace Game
