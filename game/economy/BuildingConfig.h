#pragma once
// One building type: its id, card and popup looks, cars, and the model of each stage of stars.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class BuildingConfig : public engine::Asset {
public:
    // Compared by exact, case-sensitive equality; stored in the slot record.
    std::string buildingId;
    std::string title;
    // Sprite names; the front-end maps them to its sprite sheet. Empty starIcon: the popup keeps its own.
    std::string starIcon;
    engine::Color starIconColor{50.0f / 255.0f, 137.0f / 255.0f, 217.0f / 255.0f, 1.0f};
    std::string buildingIcon;
    std::string carTextIconName;
    // Empty: the building has no cars.
    engine::TemplateRef carPrefab;
    // One model per stage of stars.
    std::vector<engine::TemplateRef> visualPrefabs;

    static void Reflect(engine::TypeBuilder<BuildingConfig>& t);
};

}  // namespace Game
