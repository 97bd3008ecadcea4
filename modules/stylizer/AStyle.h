#pragma once
// Base of every style: a look defined once as a configuration asset and applied to many targets.
#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Brisk::Stylizer {

class AStyle : public engine::Asset {
public:
    ~AStyle() override;

    static void Reflect(engine::TypeBuilder<AStyle>& /*t*/) {}
};

}  // namespace Brisk::Stylizer
