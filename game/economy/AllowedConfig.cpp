/*
 * Names the two fields of an allowed-house entry for the type builder.
 */
#include "game/economy/AllowedConfig.h"

namespace Game {

void AllowedConfig::Reflect(engine::TypeBuilder<AllowedConfig>& t) {
    t.Field("config", &AllowedConfig::config).Field("limit", &AllowedConfig::limit);
}

}  // namespace Game
