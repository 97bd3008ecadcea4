#pragma once
// The parking beside a building slot: one place per car that the building keeps, as many as its
// evolution allows. New places fill with the building's cars; lost places send the last cars away.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class BuildingSlot;
class Car;
class ParkingVisual;

class Parking : public engine::Component {
public:
    void SetSize(int value, bool immediately);
    // Sends the cars beyond the number of places away, last place first.
    void DestroyExtraCars();
    void OnBuildingLevelChanged();

    int size() const { return m_size; }
    // The live cars made here, in place order.
    const std::vector<engine::Ref<Car>>& cars() const { return m_cars; }
    BuildingSlot* buildingSlot() const;
    // World position of a place.
    engine::Vec3 PlacePosition(int index) const;
    // The places the slot's building keeps now (0 without a building or configuration).
    int CarsAmount() const;

    static void Reflect(engine::TypeBuilder<Parking>& t);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine SpawnCars(bool immediately);
    void ForgetGoneCars();

    engine::Ref<ParkingVisual> m_visual;
    engine::Ref<BuildingSlot> m_buildingSlot;
    float m_firstCarPosition = -0.53f;
    float m_parkingSpaceWidth = 0.53f;
    std::vector<engine::Ref<Car>> m_cars;
    int m_size = 0;

    int m_listener = 0;
    engine::RoutineHandle m_spawning;
    bool m_reportedNoCar = false;
};

}  // namespace Game
