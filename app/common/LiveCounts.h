#pragma once
// What is alive in the running city, for the soak run: cars, coins, crimes, fires, damaged roads,
// the object tracker's entries, the engine's live objects and the process's resident memory. A
// leak or a list that keeps growing shows as a count that climbs hour after hour. The population
// and the money come along, to see how far the city has got.
#include <cstdint>
#include <string>

namespace App {

struct LiveCounts {
    int cars = 0;
    int serviceCars = 0;
    int coins = 0;
    int crimes = 0;
    int fires = 0;  // houses burning
    int burnt = 0;  // houses waiting for a builder
    int damagedRoads = 0;
    int tracked = 0;          // object tracker entries, every type
    int64_t objects = 0;      // live engine objects (game objects and components)
    int64_t residentKb = -1;  // resident memory; -1 where it cannot be read
    int population = 0;
    int64_t money = 0;  // whole coins

    static LiveCounts Take();
    // One line: "cars 12 (service 6) coins 3 ... rss 81234 kB population 950 money 12000".
    std::string Describe() const;
};

}  // namespace App
