#pragma once
// Which power level of a slot counts for an influence computation. Stored as int in data.
namespace Game {

enum class InfluenceType : int {
    Houses = 0,       // the current power level
    Roads = 1,        // the highest power level ever reached
    Decorations = 2,  // the highest power level ever reached
};

}  // namespace Game
