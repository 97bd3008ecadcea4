#pragma once
// The shared services the city reads: the saved progress, the building configuration, the bus.
// Each answers null (after one log line per kind of miss) when start-up has not registered it.
#include "game/city/CityEconomy.h"

namespace Game {

class IEventBus;

class CityServices {
public:
    static PlayerProgress* Progress();
    static const AllBuildingsConfig* BuildingsConfig();
    static IEventBus* Bus();
};

}  // namespace Game
