#pragma once
// One kind of house that may stand on a house grid: its footprint, turn and looks by level.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"
#include "game/economy/BurntHouseConfig.h"
#include "game/economy/Vector3Int.h"
#include "game/economy/VisualByLevel.h"

namespace Game {

class HouseConfig : public engine::Asset {
public:
    // x, y: cells covered from the origin cell; z: height in cell widths.
    Vector3Int blockSize{1, 1, 1};
    // true: one of allowedRotationFixedOptions; false: a random angle in allowedRotationRandom.
    bool allowedRotationFixed = false;
    engine::Vec2 allowedRotationRandom{0.0f, 0.0f};  // degrees (min, max)
    std::vector<float> allowedRotationFixedOptions;  // degrees
    engine::AssetRef<BurntHouseConfig> burntVisuals;
    std::vector<VisualByLevel> visuals;

    // Smallest `level` of visuals; 999999 when there are none.
    int GetMinLevel() const;
    // Largest `level` of visuals; 0 when there are none.
    int GetMaxLevel() const;
    int minLevel() const { return GetMinLevel(); }
    int maxLevel() const { return GetMaxLevel(); }

    // A turn about the vertical axis drawn from the shared random source.
    engine::Quat randomRotation() const;
    // The angle behind randomRotation, in degrees.
    float RandomRotationDegrees() const;

    // The model for a house influence of this power level and strongest evolution number; empty
    // when no entry of visuals qualifies.
    engine::TemplateRef GetVisualPrefab(int influencePowerLevel, int strongestEvolutionNumber) const;

    static void Reflect(engine::TypeBuilder<HouseConfig>& t);
};

}  // namespace Game
