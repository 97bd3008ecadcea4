/*
 * Reads an easing curve from its name in JSON and reports a value of another kind or an unknown
 * name.
 */
#include "game/input/EaseSetting.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/TypeRegistry.h"

namespace Game {

void ReadValue(const engine::Json& j, EaseSetting& out, engine::ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected an easing name, got " + engine::JsonTypeName(j));
        return;
    }
    // Taking the string by reference relies on the type check above; nlohmann's get_ref throws on
    // a mismatch.
    const std::string& name = j.get_ref<const std::string&>();
    engine::Ease parsed;
    if (!engine::TryParseEase(name, parsed)) {
        ctx.Error("unknown easing '" + name + "'");
        return;
    }
    out.ease = parsed;
}

}  // namespace Game
