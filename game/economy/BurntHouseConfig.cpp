/*
 * Registers the list of burnt house looks under the key "variants".
 */
#include "game/economy/BurntHouseConfig.h"

namespace Game {

void BurntHouseConfig::Reflect(engine::TypeBuilder<BurntHouseConfig>& t) {
    t.Field("variants", &BurntHouseConfig::variants);
}

}  // namespace Game
