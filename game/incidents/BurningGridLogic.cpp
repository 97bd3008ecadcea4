/*
 * Runs the fire within one house grid: lights houses, and on a random timer lets burning ones
 * ignite their neighbours. The grid's houses and their fire logic are gathered once, and every
 * lookup goes through that list. The burning list drives everything: an empty one makes Update
 * idle, and each way of starting a fire adds to it and sets the timer. Houses that have gone out
 * are removed from it only when the timer runs out.
 */
#include "game/incidents/BurningGridLogic.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/IncidentHelpers.h"

namespace Game {

void BurningGridLogic::Reflect(engine::TypeBuilder<BurningGridLogic>&) {}

BurningGridLogic* BurningGridLogic::Of(const HouseGrid& grid) {
    for (BurningGridLogic* logic : ObjectTracker::Get<BurningGridLogic>())
        if (logic->m_grid.Get() == &grid) return logic;
    return nullptr;
}

BurningGridLogic* BurningGridLogic::GetOrAdd(HouseGrid& grid) {
    if (BurningGridLogic* logic = Of(grid)) return logic;
    // The search through the tracker can miss a component that sits on the grid but has not found
    // its grid yet, so the object itself is asked before a second one is added.
    if (BurningGridLogic* logic = grid.GetComponent<BurningGridLogic>()) return logic;
    return grid.gameObject().AddComponent<BurningGridLogic>();
}

void BurningGridLogic::Awake() {
    ObjectTrackerExtensions::Track<BurningGridLogic>(this);
    FindGrid();
}

bool BurningGridLogic::FindGrid() {
    // The work is done once. The methods that start fires call this again, in case the grid was
    // not there on waking.
    if (m_grid) return true;
    HouseGrid* grid = GetComponent<HouseGrid>();
    if (!grid) return false;
    m_grid = grid;
    m_logics.clear();
    for (const HouseCell& cell : grid->cells())
        if (HouseSlot* slot = cell.slot.Get())
            if (auto* logic = slot->GetComponent<BurningHouseLogic>()) m_logics.emplace_back(slot, logic);
    // No list can hold more houses than the grid has: a spreading fire never grows one.
    m_burningSlots.reserve(m_logics.size());
    m_burningSlotsBuffer.reserve(m_logics.size());
    m_neighbours.reserve(m_logics.size());
    return true;
}

// Gives null for a null slot and for a house without fire logic, so callers need only one test.
BurningHouseLogic* BurningGridLogic::LogicOf(const HouseSlot* slot) const {
    if (!slot) return nullptr;
    for (const auto& [house, logic] : m_logics)
        if (house == slot) return logic.Get();
    return nullptr;
}

bool BurningGridLogic::IsBurning() const {
    // Goes by the list, so it can stay true for a while after the last fire is out, until
    // DropExtinguished runs.
    return !m_burningSlots.empty();
}

bool BurningGridLogic::StartBurning() {
    if (!FindGrid()) return false;
    HouseSlot* slot = m_grid->RandomHouse();
    BurningHouseLogic* house = LogicOf(slot);
    // A single random pick with no second try: an unsuitable house means no fire this time, and
    // the caller learns it from the result.
    if (!house || house->isBurnt() || house->isImmune()) return false;
    m_timeToSpread = house->timeToSpread();
    m_timer = IncidentHelpers::RandomIn(m_timeToSpread);
    house->StartBurning();
    m_burningSlots.emplace_back(house);
    return true;
}

bool BurningGridLogic::SetAllHousesOnFire() {
    if (!FindGrid()) return false;
    // Rebuilt from nothing, so houses already burning are not listed twice.
    m_burningSlots.clear();
    for (HouseSlot* slot : m_grid->AllHouses()) {
        BurningHouseLogic* house = LogicOf(slot);
        if (!house) continue;
        // The last house visited sets the spread time for the whole grid.
        m_timeToSpread = house->timeToSpread();
        house->StartBurning();
        m_burningSlots.emplace_back(house);
    }
    m_timer = IncidentHelpers::RandomIn(m_timeToSpread);
    return !m_burningSlots.empty();
}

void BurningGridLogic::SetOnFire(BurningHouseLogic& house) {
    if (house.isBurning()) return;
    // Must come before the house is added, since IsBurning looks at the list. The first house of a
    // fire sets the spread time and later ones leave it alone.
    if (!IsBurning()) m_timeToSpread = house.timeToSpread();
    house.StartBurning();
    m_burningSlots.emplace_back(&house);
    // Each new ignition restarts the wait for the whole grid.
    m_timer = IncidentHelpers::RandomIn(m_timeToSpread);
}

void BurningGridLogic::StopAllFires() {
    // Goes through all known houses rather than the burning list, so a house lit by other means is
    // put out too.
    for (const auto& [slot, logic] : m_logics)
        if (BurningHouseLogic* house = logic.Get()) house->StopBurning();
    m_burningSlots.clear();
}

void BurningGridLogic::DropExtinguished() {
    std::erase_if(m_burningSlots, [](const engine::Ref<BurningHouseLogic>& h) {
        const BurningHouseLogic* house = h.Get();
        return !house || house->fireLevel() <= 0;
    });
}

void BurningGridLogic::Update() {
    if (m_burningSlots.empty()) return;
    m_timer -= engine::Engine::Get().deltaTime();
    if (m_timer > 0) return;
    DropExtinguished();
    HouseGrid* grid = m_grid.Get();
    m_burningSlotsBuffer.clear();
    if (grid) {
        for (const engine::Ref<BurningHouseLogic>& ref : m_burningSlots) {
            BurningHouseLogic* house = ref.Get();
            // A fire spreads only from level 2 up and only while no car is extinguishing it.
            if (!house || house->fireLevel() < 2 || house->extinguishingCars() != 0) continue;
            grid->Neighbours(house->slot(), m_neighbours);
            for (HouseSlot* neighbour : m_neighbours) {
                // Rolled separately for each neighbour: with a probability of 0.3, a roll of 0.25
                // passes and 0.4 does not.
                if (engine::Random::Value() > house->probabilityToSpread()) continue;
                BurningHouseLogic* next = LogicOf(neighbour);
                if (!next || next->isBurning() || next->isBurnt() || next->isImmune()) continue;
                next->StartBurning();
                // Kept apart until the loop is over. Adding to m_burningSlots here could
                // invalidate the iteration, and would let a house just lit spread in the same
                // round.
                m_burningSlotsBuffer.emplace_back(next);
            }
        }
    }
    m_burningSlots.insert(m_burningSlots.end(), m_burningSlotsBuffer.begin(), m_burningSlotsBuffer.end());
    // Restarted even when nothing caught fire, so the next round waits its full time.
    m_timer = IncidentHelpers::RandomIn(m_timeToSpread);
}

HouseGrid* BurningGridLogic::grid() const {
    return m_grid.Get();
}

}  // namespace Game
