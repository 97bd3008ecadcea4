/*
 * Binds the level threshold and its line visual to the names the type registry knows them by.
 */
#include "game/traffic/EvolvedRoadVisual.h"

#include "game/traffic/RoadLineVisual.h"

namespace Game {

void EvolvedRoadVisual::Reflect(engine::TypeBuilder<EvolvedRoadVisual>& t) {
    t.Field("level", &EvolvedRoadVisual::level).Field("visual", &EvolvedRoadVisual::visual);
}

}  // namespace Game
