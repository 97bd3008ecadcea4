#pragma once
// The only road by which a slot entry changes state. Each transition changes the storage's player
// progress record, commits it and posts OnBuildingSlotLevelChanged for every slot it changed, so
// no caller can forget a step. Callers pay before building or upgrading. A refused transition
// (logged) changes, commits and posts nothing and returns false.
#include <string>

namespace Game {

class SlotProgressTransitions {
public:
    SlotProgressTransitions() = delete;

    // An empty slot gets a building of the type, at power level 1 or its old level if higher, with
    // the next sequence number of the type.
    static bool Build(const std::string& slotId, const std::string& buildingId);
    // A standing building gains one power level.
    static bool Upgrade(const std::string& slotId);
    // Two standing buildings of one type become one: the partner slot empties, the survivor keeps
    // the larger sequence and gains one power level; populationLost (>= 0) is kept in the record.
    static bool Merge(const std::string& survivingSlotId, const std::string& partnerSlotId,
                      int populationLost);
    // The slot's building is taken away; the slot keeps its highest level.
    static bool Remove(const std::string& slotId);
};

}  // namespace Game
