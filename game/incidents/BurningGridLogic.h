#pragma once
// The fire of one house grid: its burning houses, and the spreading from houses that burn strongly
// and that nobody sprays to their neighbours. Added to a grid the first time it catches fire.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class BurningHouseLogic;
class HouseGrid;
class HouseSlot;

class BurningGridLogic : public engine::Component {
public:
    // The grid's fire, or null before it ever burnt (no lookup on the grid's object).
    static BurningGridLogic* Of(const HouseGrid& grid);
    // The one on the grid, made when missing.
    static BurningGridLogic* GetOrAdd(HouseGrid& grid);

    bool IsBurning() const;
    // A random house of the grid catches fire, unless it is burnt or immune.
    bool StartBurning();
    // Every house of the grid catches fire (testing aid).
    bool SetAllHousesOnFire();
    void SetOnFire(BurningHouseLogic& house);
    void StopAllFires();

    const std::vector<engine::Ref<BurningHouseLogic>>& burningHouses() const { return m_burningSlots; }
    HouseGrid* grid() const;
    // The fire logic of a house of this grid, or null.
    BurningHouseLogic* LogicOf(const HouseSlot* slot) const;

    static void Reflect(engine::TypeBuilder<BurningGridLogic>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    bool FindGrid();
    void DropExtinguished();

    std::vector<engine::Ref<BurningHouseLogic>> m_burningSlots;
    std::vector<engine::Ref<BurningHouseLogic>> m_burningSlotsBuffer;
    engine::Ref<HouseGrid> m_grid;
    float m_timer = 0;
    engine::Vec2 m_timeToSpread{6, 10};
    // The grid's houses and their fire logic, found once.
    std::vector<std::pair<const HouseSlot*, engine::Ref<BurningHouseLogic>>> m_logics;
    std::vector<HouseSlot*> m_neighbours;
};

}  // namespace Game
