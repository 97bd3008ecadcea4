#pragma once
// A change to an object pool that arrived while the pool was being walked.
#include "engine/core/Object.h"

namespace engine {
class Component;
}

namespace Game {

struct DelayedOperation {
    bool isAddition = false;  // true: add, false: remove
    engine::Component* someObject = nullptr;
    // Kept with the pointer: the component may be freed before the queue is applied.
    engine::ObjectId id;
};

}  // namespace Game
