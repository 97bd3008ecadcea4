/*
 * Declares the widget template slots to the engine's reflection by name and, once the registry has
 * loaded, logs a warning for each slot that is still empty. An empty slot is reported and does not
 * stop the load.
 */
#include "modules/debug_menu/DefaultContainerRegistry.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"

namespace UDM {

// A slot added to the class needs an entry here to be known to reflection, and a second one in the
// OnLoaded table to be checked there.
void DefaultContainerRegistry::Reflect(engine::TypeBuilder<DefaultContainerRegistry>& t) {
    t.Field("button", &DefaultContainerRegistry::button)
        .Field("checkBox", &DefaultContainerRegistry::checkBox)
        .Field("toggleButton", &DefaultContainerRegistry::toggleButton)
        .Field("floatSlider", &DefaultContainerRegistry::floatSlider)
        .Field("intSlider", &DefaultContainerRegistry::intSlider)
        .Field("label", &DefaultContainerRegistry::label)
        .Field("labelWithValue", &DefaultContainerRegistry::labelWithValue)
        .Field("dropdown", &DefaultContainerRegistry::dropdown)
        .Field("separator", &DefaultContainerRegistry::separator)
        .Field("emptyContainerIf", &DefaultContainerRegistry::emptyContainerIf)
        .Field("emptyContainerBackground", &DefaultContainerRegistry::emptyContainerBackground)
        .Field("emptyContainerHorizontal", &DefaultContainerRegistry::emptyContainerHorizontal)
        .Field("emptyContainerVertical", &DefaultContainerRegistry::emptyContainerVertical)
        .Field("customCallbacks", &DefaultContainerRegistry::customCallbacks)
        .Field("debugMenuSection", &DefaultContainerRegistry::debugMenuSection);
}

void DefaultContainerRegistry::OnLoaded() {
    // Holds pointers to the member refs, so the loop tests the slots themselves. The names repeat
    // those in Reflect, so a warning names the slot as reflection knows it.
    const std::pair<const char*, const engine::TemplateRef*> kinds[] = {
        {"button", &button},
        {"checkBox", &checkBox},
        {"toggleButton", &toggleButton},
        {"floatSlider", &floatSlider},
        {"intSlider", &intSlider},
        {"label", &label},
        {"labelWithValue", &labelWithValue},
        {"dropdown", &dropdown},
        {"separator", &separator},
        {"emptyContainerIf", &emptyContainerIf},
        {"emptyContainerBackground", &emptyContainerBackground},
        {"emptyContainerHorizontal", &emptyContainerHorizontal},
        {"emptyContainerVertical", &emptyContainerVertical},
        {"customCallbacks", &customCallbacks},
        {"debugMenuSection", &debugMenuSection},
    };
    // Each empty slot gets its own line with the registry's path, so three missing templates give
    // three warnings.
    for (const auto& [name, ref] : kinds)
        if (!*ref)
            engine::Log::Warning(
                fmt::format("[DebugMenu] Registry '{}' has no '{}' template; those widgets work "
                            "but show nothing",
                            resourcePath(), name));
}

}  // namespace UDM
