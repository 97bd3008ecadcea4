#pragma once
// The value records of a house grid: cell positions, cells and per-cell evolution requirements.
#include "engine/core/Object.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class HouseSlot;

// A cell of a grid, counted from 0 along the grid's x and z axes. Read from data as [x, y].
struct CellPosition {
    int x = 0;
    int y = 0;
    friend bool operator==(const CellPosition&, const CellPosition&) = default;
};
void ReadValue(const engine::Json& j, CellPosition& out, engine::ReadContext& ctx);

struct HouseCell {
    CellPosition position;
    engine::Ref<HouseSlot> slot;
};

// A cell that shows a house only once a building of this evolution dominates it.
struct EvolutionRequired {
    CellPosition position;
    int evolutionNumber = 0;
    static void Reflect(engine::TypeBuilder<EvolutionRequired>& t);
};

}  // namespace Game
