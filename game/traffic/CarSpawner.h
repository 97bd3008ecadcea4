#pragma once
// Keeps the city's regular cars coming: a few at full size at the end of the first frame, then one
// every random interval while fewer than the cap drive. Also the parent of every car.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class CarSpawner : public engine::Component {
public:
    void SpawnNewCar(bool instantSpawn);
    // A uniformly random template of the list; empty when the list is.
    engine::TemplateRef SelectCarPrefab() const;
    // One more than the open building slots.
    static int GetInitialCarsNumber();
    engine::Transform* carsContainer() const { return m_container.Get(); }
    float spawnTimeout() const { return m_spawnTimeout; }
    int maxCarsCount() const { return m_maxCarsCount; }

    static void Reflect(engine::TypeBuilder<CarSpawner>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine SpawnInitialCars();
    float DrawTimeout() const;

    std::vector<engine::TemplateRef> m_carPrefabs;
    engine::Ref<engine::Transform> m_container;
    engine::Vec2 m_randomSpawnInterval{2, 5};
    int m_maxCarsCount = 8;
    float m_spawnTimeout = 0;
    bool m_reportedBadTemplate = false;
};

}  // namespace Game
