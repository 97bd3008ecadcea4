#pragma once
// Running totals of what the incidents did since the last reset (the start of a run): read by the
// progression bot's report and the soak run. Plain counters, main thread only.
namespace Game {

struct IncidentStats {
    int firesStarted = 0;  // houses that caught fire
    int firesPutOut = 0;   // fires sprayed out (each leaves a coin)
    int housesBurnt = 0;
    int housesRebuilt = 0;
    int crimesStarted = 0;
    int crimesStopped = 0;  // by the police (each leaves a coin)
    int crimesEnded = 0;    // ran out by themselves
    int crimeRuns = 0;      // segments a crime ran the length of (damaged, or damaged already)
    int roadsDamaged = 0;
    int roadsRepaired = 0;
    int coinsSpawned = 0;    // coins made on the ground
    int coinsRefused = 0;    // refused next to another coin
    int coinsCollected = 0;  // every coin paid, tapped or brought home
    int coinsExpired = 0;
    double coinMoney = 0;  // money paid by coins

    static IncidentStats& Current();
    static void Reset();
};

}  // namespace Game
