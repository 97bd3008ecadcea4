/*
 * Ties the three integers to their data keys.
 */
#include "game/economy/Vector3Int.h"

#include "engine/scene/TypeRegistry.h"

namespace Game {

void Vector3Int::Reflect(engine::TypeBuilder<Vector3Int>& t) {
    t.Field("x", &Vector3Int::x).Field("y", &Vector3Int::y).Field("z", &Vector3Int::z);
}

}  // namespace Game
