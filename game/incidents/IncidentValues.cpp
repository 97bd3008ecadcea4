/*
 * Prices the big and small coin of a building type by handing the evolution part of the city's
 * buildings configuration to that configuration's own lookups.
 */
#include "game/incidents/IncidentValues.h"

#include "game/city/CityServices.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsConfigExtensionsIncidents.h"

namespace Game {

// The configuration is fetched on each call and nothing is kept here, so one that loads later is
// used from the next call.
float IncidentValues::BigCoin(const std::string& buildingType) {
    const AllBuildingsConfig* config = CityServices::BuildingsConfig();
    return config ? BuildingsConfigExtensionsIncidents::GetBigCoinValue(config->GetEvolutionConfig(),
                                                                        buildingType)
                  : 0.0f;
}

float IncidentValues::SmallCoin(const std::string& buildingType) {
    const AllBuildingsConfig* config = CityServices::BuildingsConfig();
    return config ? BuildingsConfigExtensionsIncidents::GetSmallCoinValue(config->GetEvolutionConfig(),
                                                                          buildingType)
                  : 0.0f;
}

}  // namespace Game
