#pragma once
// A line visual of a road segment and the segment level from which it shows.
#include "engine/core/Object.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class RoadLineVisual;

struct EvolvedRoadVisual {
    int level = 1;
    engine::Ref<RoadLineVisual> visual;

    static void Reflect(engine::TypeBuilder<EvolvedRoadVisual>& t);
};

}  // namespace Game
