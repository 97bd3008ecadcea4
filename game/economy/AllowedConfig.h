#pragma once
// A house kind allowed on a grid, with the most houses of that kind one grid may hold.
#include "engine/scene/TypeRegistry.h"
#include "game/economy/HouseConfig.h"

namespace Game {

struct AllowedConfig {
    engine::AssetRef<HouseConfig> config;
    // 0 or less: no limit.
    int limit = 0;

    static void Reflect(engine::TypeBuilder<AllowedConfig>& t);
};

}  // namespace Game
