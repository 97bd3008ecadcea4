#pragma once
// Values of the coins earned by handling incidents, from the player progress held by the storage.
#include <string>

namespace Game {

class BuildingsEvolutionConfig;
class PlayerProgress;

class BuildingsConfigExtensionsIncidents {
public:
    BuildingsConfigExtensionsIncidents() = delete;

    // min(incidents cap, highest sequence of the type); 0 when none is built or there is no storage.
    static int GetCoinSequenceNumber(const BuildingsEvolutionConfig& evolutionConfig,
                                     const std::string& buildingType);
    static int GetCoinSequenceNumber(const BuildingsEvolutionConfig& evolutionConfig,
                                     const PlayerProgress& progress, const std::string& buildingType);
    // The money of one big (tapped) or small (delivered by service cars) coin; 0 when out of range.
    static float GetBigCoinValue(const BuildingsEvolutionConfig& evolutionConfig,
                                 const std::string& buildingType);
    static float GetSmallCoinValue(const BuildingsEvolutionConfig& evolutionConfig,
                                   const std::string& buildingType);
    static float CoinValue(const BuildingsEvolutionConfig& evolutionConfig, float baseValue,
                           int coinSequence);
};

}  // namespace Game
