/*
 * Ties a level's looks to their data keys.
 */
#include "game/economy/VisualByLevel.h"

namespace Game {

void VisualByLevel::Reflect(engine::TypeBuilder<VisualByLevel>& t) {
    t.Field("level", &VisualByLevel::level).Field("visualPrefabs", &VisualByLevel::visualPrefabs);
}

}  // namespace Game
