#pragma once
// One damaged road segment: a dark line drawn over the road from one crossroad towards the other.
// A builder's repair retracts it from one end (the marker that its spray follows leading the way),
// and the segment's object goes when the repair is done.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class LineRenderer;
}

namespace Game {

class Crossroad;
class FeedbackEffect;

class DamagedRoad : public engine::Component {
public:
    // The line grows from `fromPoint` to `toPoint`.
    void Show(Crossroad* fromPoint, Crossroad* toPoint);
    // Retracts the damage from `startFrom` (one of the ends) over `duration` seconds, after a
    // 2 s pause; then the segment is sound again and this object goes.
    void Fix(Crossroad* startFrom, float duration);

    Crossroad* from() const;
    Crossroad* to() const;
    engine::Transform* repairMarker() const { return m_marker.Get(); }
    bool isRepairing() const { return m_phase == Phase::RepairPause || m_phase == Phase::Repairing; }
    bool isGrowing() const { return m_phase == Phase::Growing || m_phase == Phase::GrowStart; }
    int carsAssigned() const { return m_carsAssigned; }
    // Changed only by the builders' target setter; never below 0.
    void ChangeCarsAssigned(int delta);

    static void Reflect(engine::TypeBuilder<DamagedRoad>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    enum class Phase { None, GrowStart, Growing, Complete, RepairPause, Repairing };
    static engine::Vec3 Raised(const Crossroad* c);
    void PlaceMarker();

    engine::Ref<engine::LineRenderer> m_lineRenderer;
    float m_showSpeed = 2;
    engine::Ref<engine::Transform> m_marker;
    engine::Ref<FeedbackEffect> m_onExpandingFeedback;
    engine::Ref<Crossroad> m_from;
    engine::Ref<Crossroad> m_to;
    int m_carsAssigned = 0;

    Phase m_phase = Phase::None;
    int m_movingIndex = 1;  // the line point that moves
    engine::Vec3 m_moving{0};
    engine::Vec3 m_goal{0};
    float m_repairSpeed = 0;
    float m_markerLead = 0;
    float m_pauseLeft = 0;
};

}  // namespace Game
