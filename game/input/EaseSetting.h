#pragma once
// An easing curve chosen in data by name ("InOutQuad"); an unknown name is reported for its field
// and leaves the default in place.
#include <nlohmann/json_fwd.hpp>

#include "engine/animation/Ease.h"

namespace engine {
class ReadContext;
using Json = nlohmann::json;
}  // namespace engine

namespace Game {

struct EaseSetting {
    engine::Ease ease = engine::Ease::Linear;
};

// Found by argument-dependent lookup from the field readers.
void ReadValue(const engine::Json& j, EaseSetting& out, engine::ReadContext& ctx);

}  // namespace Game
