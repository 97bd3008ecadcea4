/*
 * Fills the streets with regular cars, a first batch at the end of the starting frame and then one
 * at a time on a random timer up to a maximum. Both ways go through SpawnNewCar, which differs
 * only in the flag it hands to the car.
 */
#include "game/traffic/CarSpawner.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Rng.h"
#include "engine/scene/Template.h"
#include "game/city/BuildingSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/RegularCar.h"

namespace Game {

void CarSpawner::Reflect(engine::TypeBuilder<CarSpawner>& t) {
    t.Field("m_carPrefabs", &CarSpawner::m_carPrefabs)
        .Field("m_container", &CarSpawner::m_container)
        .Field("m_randomSpawnInterval", &CarSpawner::m_randomSpawnInterval)
        .Field("m_maxCarsCount", &CarSpawner::m_maxCarsCount);
}

void CarSpawner::Awake() {
    ObjectTrackerExtensions::Track<CarSpawner>(this);
    if (!m_container) m_container = &engine::GameObject::Create("Cars")->transform();
}

float CarSpawner::DrawTimeout() const {
    // Ordering the two limits lets an interval entered as (8, 3) work like (3, 8).
    return engine::Random::Range(std::min(m_randomSpawnInterval.x, m_randomSpawnInterval.y),
                                 std::max(m_randomSpawnInterval.x, m_randomSpawnInterval.y));
}

void CarSpawner::Start() {
    m_spawnTimeout = DrawTimeout();
    StartRoutine(SpawnInitialCars());
}

engine::Routine CarSpawner::SpawnInitialCars() {
    co_await engine::EndOfFrame{};
    const int count = GetInitialCarsNumber();
    for (int i = 0; i < count; ++i) SpawnNewCar(true);
}

// One car plus one for each unlocked slot, so three unlocked slots give four cars. The maximum
// count is not applied to this batch.
int CarSpawner::GetInitialCarsNumber() {
    int open = 0;
    for (BuildingSlot* slot : ObjectTracker::Get<BuildingSlot>()) open += slot->isUnlocked() ? 1 : 0;
    return 1 + open;
}

void CarSpawner::Update() {
    m_spawnTimeout -= engine::Engine::Get().deltaTime();
    if (m_spawnTimeout > 0) return;
    // The timer is not redrawn at the maximum, so it stays run out and a new car comes in the
    // first update after the count drops.
    if (ObjectTracker::Count<RegularCar>() >= m_maxCarsCount) return;
    m_spawnTimeout = DrawTimeout();
    SpawnNewCar(false);
}

engine::TemplateRef CarSpawner::SelectCarPrefab() const {
    if (m_carPrefabs.empty()) return {};
    // Relies on the integer Range leaving out its upper bound; otherwise the index could pass the
    // end.
    return m_carPrefabs[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(m_carPrefabs.size())))];
}

void CarSpawner::SpawnNewCar(bool instantSpawn) {
    const engine::TemplateRef prefab = SelectCarPrefab();
    engine::GameObject* made = prefab ? engine::Instantiate(prefab, m_container.Get()) : nullptr;
    RegularCar* car = made ? made->GetComponent<RegularCar>() : nullptr;
    if (!car) {
        // Removes the object made from a template without a RegularCar, which would otherwise stay
        // in the container uncounted.
        if (made) engine::Object::Destroy(made);
        if (!m_reportedBadTemplate)
            engine::Log::Error(
                "[Traffic] A regular car template is missing or has no RegularCar; no car made");
        // Keeps a bad template from filling the log, since the timer comes back here again and
        // again.
        m_reportedBadTemplate = true;
        return;
    }
    car->Init(instantSpawn);
}

}  // namespace Game
