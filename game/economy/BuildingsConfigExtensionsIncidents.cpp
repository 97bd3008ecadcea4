/*
 * Works out what one incident coin is worth: a base value multiplied by a fixed factor for each
 * step of the building type's sequence number. The two coin getters differ in the base value they
 * take from the table; both get the sequence from the player progress in the storage and pass it
 * to CoinValue. The progress is read anew on each call, so a coin's value can change when the
 * type's last used sequence number does.
 */
#include "game/economy/BuildingsConfigExtensionsIncidents.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"
#include "game/core/Services.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/BuildingsEvolutionConfig.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"

namespace Game {

int BuildingsConfigExtensionsIncidents::GetCoinSequenceNumber(const BuildingsEvolutionConfig& evolutionConfig,
                                                              const PlayerProgress& progress,
                                                              const std::string& buildingType) {
    // The cap stops the growth: with a cap of 10, sequence 14 counts as 10.
    return std::min(evolutionConfig.incidentsIncomeMaxSequenceNumber,
                    progress.GetLastUsedBuildingSequenceNumber(buildingType));
}

int BuildingsConfigExtensionsIncidents::GetCoinSequenceNumber(const BuildingsEvolutionConfig& evolutionConfig,
                                                              const std::string& buildingType) {
    IStorage* storage = Services::Get<IStorage>();
    if (!storage) {
        engine::Log::Error("[Economy] no storage is registered; coins of '" + buildingType +
                           "' count as if none is built");
        // Sequence 0 does not make a coin worthless: CoinValue then divides the base value by the
        // factor once.
        return 0;
    }
    return GetCoinSequenceNumber(evolutionConfig, storage->GetRef<PlayerProgress>(), buildingType);
}

float BuildingsConfigExtensionsIncidents::CoinValue(const BuildingsEvolutionConfig& evolutionConfig,
                                                    float baseValue, int coinSequence) {
    // A negative cap from bad content must not wrap the exponent; far below 0 the value is 0 anyway.
    const int exponent = std::max(coinSequence, -1000) - 1;
    // The formula is base x factor^(sequence - 1), so sequence 1 pays the plain base value. With
    // base 50 and factor 2, sequence 3 pays 50 x 4 = 200 and sequence 0 pays 50 x 0.5 = 25.
    const float value = baseValue * BuildingsConfigExtensionsCurrency::Pow(
                                        evolutionConfig.incidentsIncomeStageMultiplyer, exponent);
    if (std::isfinite(value)) return value;
    evolutionConfig.ReportOnce(BuildingsEvolutionConfig::Problem::NonFiniteCoin,
                               "[Economy] a coin value is not finite (sequence " +
                                   std::to_string(coinSequence) +
                                   "); the evolution table is out of range, the coin is worth 0");
    return 0.0f;
}

float BuildingsConfigExtensionsIncidents::GetBigCoinValue(const BuildingsEvolutionConfig& evolutionConfig,
                                                          const std::string& buildingType) {
    return CoinValue(evolutionConfig, evolutionConfig.manuallyCollectedCoinBaseValue,
                     GetCoinSequenceNumber(evolutionConfig, buildingType));
}

float BuildingsConfigExtensionsIncidents::GetSmallCoinValue(const BuildingsEvolutionConfig& evolutionConfig,
                                                            const std::string& buildingType) {
    return CoinValue(evolutionConfig, evolutionConfig.automaticallyDeliveredCoinBaseValue,
                     GetCoinSequenceNumber(evolutionConfig, buildingType));
}

}  // namespace Game
