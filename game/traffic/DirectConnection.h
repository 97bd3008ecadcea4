#pragma once
// A built segment leaving a crossroad: the neighbour at its far end and its straight length.
#include "engine/core/Object.h"

namespace Game {

class Crossroad;

struct DirectConnection {
    engine::Ref<Crossroad> node;
    float distance = 0;
    // The neighbour's table version last merged; an unchanged table has nothing new to give.
    int mergedVersion = -1;
};

}  // namespace Game
