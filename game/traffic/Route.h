#pragma once
// One entry of a crossroad's routing table: the length of the shortest known way to a target and
// the neighbour to drive to first.
#include "engine/core/Object.h"

namespace Game {

class Crossroad;

struct Route {
    float distance = 0;
    // Unset: no entry.
    engine::Ref<Crossroad> nextNode;
};

}  // namespace Game
