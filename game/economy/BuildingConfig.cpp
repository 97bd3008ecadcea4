/*
 * Pairs each field of a building type with its name for the type builder.
 */
#include "game/economy/BuildingConfig.h"

namespace Game {

// The name strings are independent of the member names, so renaming a member does not change the
// field name it is registered under.
void BuildingConfig::Reflect(engine::TypeBuilder<BuildingConfig>& t) {
    t.Field("buildingId", &BuildingConfig::buildingId)
        .Field("title", &BuildingConfig::title)
        .Field("starIcon", &BuildingConfig::starIcon)
        .Field("starIconColor", &BuildingConfig::starIconColor)
        .Field("buildingIcon", &BuildingConfig::buildingIcon)
        .Field("carTextIconName", &BuildingConfig::carTextIconName)
        .Field("carPrefab", &BuildingConfig::carPrefab)
        .Field("visualPrefabs", &BuildingConfig::visualPrefabs);
}

}  // namespace Game
