#pragma once
// How far and how strongly a slot's building radiates, per influence type and evolution.
#include "game/city/CityEconomy.h"

namespace Game {

// Houses count the current power level; roads and decorations the highest one ever reached, so they
// keep what a building once gave them. Throws std::out_of_range naming "influenceType" for other values.
int GetPowerLevelForInfluence(const SlotProgress& slotProgress, InfluenceType influenceType);

// Radius and value of the area of evolution `evolutionNumber` (from 1); 0 for evolutions the slot has
// not reached, numbers outside the table, or a configuration without an evolution table.
float GetBuildingInfluenceRadius(const SlotProgress& slotProgress, InfluenceType influenceType,
                                 const AllBuildingsConfig& config, int evolutionNumber);
float GetBuildingInfluenceValue(const SlotProgress& slotProgress, InfluenceType influenceType,
                                const AllBuildingsConfig& config, int evolutionNumber);
// The radius for the evolution of the slot's current power level.
float GetBuildingInfluenceRadiusCurrentEvolution(const SlotProgress& slotProgress,
                                                 InfluenceType influenceType,
                                                 const AllBuildingsConfig& config);
// The value of a completed evolution (all its stars); 0 outside the table.
float GetFullEvolutionInfluence(const AllBuildingsConfig& config, int evolutionNumber);

}  // namespace Game
