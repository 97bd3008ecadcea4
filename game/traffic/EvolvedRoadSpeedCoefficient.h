#pragma once
// A car's speed factor on roads of at least this evolution level.
#include "engine/scene/TypeRegistry.h"

namespace Game {

struct EvolvedRoadSpeedCoefficient {
    int level = 1;
    float value = 1;

    static void Reflect(engine::TypeBuilder<EvolvedRoadSpeedCoefficient>& t) {
        t.Field("level", &EvolvedRoadSpeedCoefficient::level)
            .Field("value", &EvolvedRoadSpeedCoefficient::value);
    }
};

}  // namespace Game
