/*
 * Matches the number of a building's service cars to the places it has earned. Start and each
 * level change of the slot feed CarsAmount into SetSize, which resizes the drawn parking and then
 * either dismisses the surplus or starts the SpawnCars routine. The routine and SetSize share
 * m_cars and m_size, so a running routine is stopped before a new size is acted on.
 */
#include "game/traffic/Parking.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Template.h"
#include "game/city/BuildingSlot.h"
#include "game/city/CityServices.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsConfigExtensionsEvolution.h"
#include "game/economy/SlotProgress.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/ParkingVisual.h"
#include "game/traffic/ServiceCar.h"

namespace Game {

namespace {
constexpr float kDelayBeforeCars = 0.2f;
constexpr float kBetweenCars = 1.0f;
}  // namespace

void Parking::Reflect(engine::TypeBuilder<Parking>& t) {
    t.Field("m_visual", &Parking::m_visual)
        .Field("m_buildingSlot", &Parking::m_buildingSlot)
        .Field("m_firstCarPosition", &Parking::m_firstCarPosition)
        .Field("m_parkingSpaceWidth", &Parking::m_parkingSpaceWidth);
}

void Parking::Awake() {
    ObjectTrackerExtensions::Track<Parking>(this);
    if (!m_buildingSlot) m_buildingSlot = gameObject().GetComponentInParent<BuildingSlot>();
    if (BuildingSlot* slot = m_buildingSlot.Get())
        m_listener = slot->onBuildingLevelChanged.AddListener([this] { OnBuildingLevelChanged(); });
    else
        engine::Log::Warning(
            fmt::format("[Traffic] Parking '{}' has no building slot; it stays empty", gameObject().name()));
}

BuildingSlot* Parking::buildingSlot() const {
    return m_buildingSlot.Get();
}

void Parking::OnDestroy() {
    // The listener captures this, so it must not outlive the parking. The slot may already be
    // gone, in which case there is nothing to unhook.
    if (BuildingSlot* slot = m_buildingSlot.Get(); slot && m_listener)
        slot->onBuildingLevelChanged.RemoveListener(m_listener);
    m_listener = 0;
}

void Parking::Start() {
    // Cars owed from the beginning appear together, without the delays used when a level is
    // gained.
    SetSize(CarsAmount(), true);
}

void Parking::OnBuildingLevelChanged() {
    SetSize(CarsAmount(), false);
}

int Parking::CarsAmount() const {
    const BuildingSlot* slot = m_buildingSlot.Get();
    const AllBuildingsConfig* config = CityServices::BuildingsConfig();
    if (!slot || !config) return 0;
    return BuildingsConfigExtensionsEvolution::GetCarsAmount(slot->progress(), *config);
}

engine::Vec3 Parking::PlacePosition(int index) const {
    // Places run along the local x axis: with the default values, indices 0, 1 and 2 lie at -0.53,
    // 0 and 0.53.
    return transform().TransformPoint(
        {m_firstCarPosition + m_parkingSpaceWidth * static_cast<float>(index), 0, 0});
}

void Parking::ForgetGoneCars() {
    std::erase_if(m_cars, [](const engine::Ref<Car>& car) { return !car; });
}

void Parking::SetSize(int value, bool immediately) {
    if (value < 0) value = 0;
    ForgetGoneCars();
    // A level change that leaves the number of places alone also leaves a running SpawnCars
    // undisturbed.
    if (value == m_size) return;
    m_size = value;
    if (ParkingVisual* visual = m_visual.Get()) visual->SetSize(value, immediately);
    // The replacement routine counts the cars already made and carries on from there: stopped
    // after one car and resized to 4, it makes three more.
    if (m_spawning) StopRoutine(m_spawning);
    m_spawning = {};
    if (m_size < static_cast<int>(m_cars.size()))
        DestroyExtraCars();
    else if (isActiveAndEnabled())
        m_spawning = StartRoutine(SpawnCars(immediately));
}

void Parking::DestroyExtraCars() {
    while (static_cast<int>(m_cars.size()) > m_size) {
        Car* car = m_cars.back().Get();
        if (ServiceCar* service = car ? car->GetComponent<ServiceCar>() : nullptr)
            service->GoAndDieSomewhere();
        // Dropped even when the car is gone or has no ServiceCar, since the loop ends only by the
        // list getting shorter.
        m_cars.pop_back();
    }
}

// With immediately set, all the cars are made in one go. Otherwise the first comes after 0.2 s and
// the rest a second apart, so three cars appear at about 0.2, 1.2 and 2.2 s.
engine::Routine Parking::SpawnCars(bool immediately) {
    if (!immediately) co_await engine::WaitForSeconds{kDelayBeforeCars};
    const BuildingSlot* slot = m_buildingSlot.Get();
    const AllBuildingsConfig* config = CityServices::BuildingsConfig();
    const BuildingConfig* building = nullptr;
    if (!slot || !config || !config->TryGetBuildingById(slot->progress().buildingId, building)) co_return;
    if (!building->carPrefab) co_return;
    CarSpawner* spawner = ObjectTracker::GetAny<CarSpawner>();
    if (!spawner) co_return;
    // Copied because the loop sleeps between cars, and later rounds should not depend on the
    // configuration entry still being where building points.
    const std::string buildingId = building->buildingId;
    const engine::TemplateRef prefab = building->carPrefab;
    for (;;) {
        // Cars can vanish during the wait, so the list is tidied and counted again each round.
        ForgetGoneCars();
        if (static_cast<int>(m_cars.size()) >= m_size) break;
        const engine::Vec3 place = PlacePosition(static_cast<int>(m_cars.size()));
        // Looked up anew for the same reason: the spawner found before the wait may no longer
        // exist.
        spawner = ObjectTracker::GetAny<CarSpawner>();
        engine::GameObject* made =
            spawner ? engine::Instantiate(prefab, spawner->carsContainer(), place, transform().rotation())
                    : nullptr;
        Car* car = made ? made->GetComponent<Car>() : nullptr;
        if (!car) {
            // An object without a Car would never enter m_cars and nothing here could send it away
            // later, so it is removed at once.
            if (made) engine::Object::Destroy(made);
            if (!m_reportedNoCar)
                engine::Log::Error(
                    fmt::format("[Traffic] The car of building '{}' cannot be made", buildingId));
            // Keeps the error to one per parking, however often the size changes.
            m_reportedNoCar = true;
            break;
        }
        // Listed before the next round counts, which is what moves the next car on to the
        // following place.
        m_cars.emplace_back(car);
        ServiceCar* service = made->GetComponent<ServiceCar>();
        if (service) service->Init(place, this, immediately, buildingId);
        if (immediately) continue;
        // A car gained through a level looks for work soon instead of waiting out its first rest.
        if (service) service->SetAlmostReady();
        co_await engine::WaitForSeconds{kBetweenCars};
    }
    m_spawning = {};
}

}  // namespace Game
