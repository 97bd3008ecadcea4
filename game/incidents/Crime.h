#pragma once
// A troublemaker beside a road segment: it loiters, drifts back to the segment's start, then runs
// along it weaving across the road; reaching the far end in time damages the segment and it moves
// on to a neighbouring one, up to its limit. A police car arriving freezes it; stopped by the
// police it leaves a coin.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class ParticleEmitter;
}

namespace Game {

class Crossroad;
struct RoutePoint;

class Crime : public engine::Component {
public:
    enum class Mode { Wait = 0, Destroy = 1 };

    void Init(const RoutePoint& point);
    // Once: a coin worth `reward` at height 1 over the crime, then the crime ends.
    void StopByThePolice(float reward);
    // Ends the crime: its effects fade out on their own, the crime goes at once.
    void DestroyCrime();

    Mode mode() const { return m_mode; }
    Crossroad* from() const;
    Crossroad* to() const;
    int segmentsDestroyed() const { return m_segmentsDestroyed; }
    bool wasStopped() const { return m_wasStopped; }
    bool isFrozen() const { return m_policeCarsReached > 0; }
    const engine::Vec2& localPosition() const { return m_position; }
    float timer() const { return m_timer; }
    // Changed only by the police cars; never below 0.
    int policeCarsAssigned() const { return m_policeCarsAssigned; }
    int policeCarsReached() const { return m_policeCarsReached; }
    void ChangePoliceCarsAssigned(int delta);
    void ChangePoliceCarsReached(int delta);

    static void Reflect(engine::TypeBuilder<Crime>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    void CalculateLocalCoordinates();
    void UpdateGlobalCoordinates();
    void MovePerpendicularly(float dt);
    bool FindNewTarget();
    void DamageSegment();

    float m_minSpeed = 0.6f;
    int m_maxSegmentsToDestroy = 2;
    engine::Vec2 m_waitTime{4, 6};
    engine::Vec2 m_destroyTime{4, 6};
    float m_roadWidth = 0.5f;
    engine::Ref<engine::Transform> m_effectsRoot;
    std::vector<engine::Ref<engine::ParticleEmitter>> m_effectsParticles;
    engine::Ref<engine::Transform> m_figure;

    Mode m_mode = Mode::Wait;
    float m_timer = 0;
    engine::Ref<Crossroad> m_from;
    engine::Ref<Crossroad> m_to;
    engine::Vec2 m_position{0};
    engine::Vec2 m_up{0, 1};
    engine::Vec2 m_right{1, 0};
    float m_roadLength = 0;
    float m_perpendicularSpeed = 0;
    int m_segmentsDestroyed = 0;
    float m_speed = 0;
    bool m_moving = false;
    bool m_wasStopped = false;
    bool m_ended = false;
    int m_policeCarsAssigned = 0;
    int m_policeCarsReached = 0;
    std::vector<Crossroad*> m_candidates;
};

}  // namespace Game
