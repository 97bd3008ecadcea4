#pragma once

namespace Game {

// Registers the city's scene components by name ("BuildingSlot", "HouseGrid", ...). Once, at start-up.
void RegisterCityTypes();

}  // namespace Game
