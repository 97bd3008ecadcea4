#pragma once
// Looks of a burnt house; one variant is picked at random.
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class BurntHouseConfig : public engine::Asset {
public:
    std::vector<engine::TemplateRef> variants;

    static void Reflect(engine::TypeBuilder<BurntHouseConfig>& t);
};

}  // namespace Game
