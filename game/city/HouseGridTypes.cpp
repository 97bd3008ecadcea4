/*
 * Reads cell positions and evolution requirements from JSON data, reporting a malformed position
 * through the read context.
 */
#include "game/city/HouseGridTypes.h"

#include <nlohmann/json.hpp>

namespace Game {

void ReadValue(const engine::Json& j, CellPosition& out, engine::ReadContext& ctx) {
    if (j.is_array() && j.size() == 2 && j[0].is_number_integer() && j[1].is_number_integer()) {
        out = {j[0].get<int>(), j[1].get<int>()};
        return;
    }
    // The object form is accepted too: {"x": 3, "y": 1} gives the same cell as [3, 1]. A
    // fractional number fails both forms, and out then keeps its previous value.
    if (j.is_object() && j.contains("x") && j.contains("y") && j["x"].is_number_integer() &&
        j["y"].is_number_integer()) {
        out = {j["x"].get<int>(), j["y"].get<int>()};
        return;
    }
    ctx.Error("expected a cell position [x, y] of two integers");
}

void EvolutionRequired::Reflect(engine::TypeBuilder<EvolutionRequired>& t) {
    t.Field("position", &EvolutionRequired::position)
        .Field("evolutionNumber", &EvolutionRequired::evolutionNumber);
}

}  // namespace Game
