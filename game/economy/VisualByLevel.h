#pragma once
// Looks of a house from a house power level on; variants by evolution number.
#include <vector>

#include "engine/scene/TypeRegistry.h"

namespace Game {

struct VisualByLevel {
    // The lowest house power level at which this entry applies; 0 or below never applies.
    int level = 0;
    std::vector<engine::TemplateRef> visualPrefabs;

    static void Reflect(engine::TypeBuilder<VisualByLevel>& t);
};

}  // namespace Game
