#pragma once
// A car that only decorates the city: it grows in at an entry (a dead end of the built network),
// drives a random way without turning back and shrinks away just before it reaches another one.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class Car;

class RegularCar : public engine::Component {
public:
    // Walks at most this many crossroads of a random way.
    static constexpr int kMaxWalk = 200;

    // Picks a random entry and a random way from it and starts driving. instantSpawn: at full size.
    void Init(bool instantSpawn);
    // Starts the shrink-out once the rest of the way takes no longer than the grow-in.
    void MaybeDestroyCarLater(float distanceTillNextNode);
    bool willBeDestroyed() const { return m_willBeDestroyed; }
    Car* car() const;

    static void Reflect(engine::TypeBuilder<RegularCar>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    float m_spawnTime = 1;
    engine::Ref<Car> m_car;
    engine::Ref<engine::Transform> m_selfTransform;
    bool m_willBeDestroyed = false;
};

}  // namespace Game
