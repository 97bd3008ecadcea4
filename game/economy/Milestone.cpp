/*
 * Ties the population threshold of a milestone to its data key.
 */
#include "game/economy/Milestone.h"

#include "engine/scene/TypeRegistry.h"

namespace Game {

void Milestone::Reflect(engine::TypeBuilder<Milestone>& t) {
    t.Field("populationRequired", &Milestone::populationRequired);
}

}  // namespace Game
