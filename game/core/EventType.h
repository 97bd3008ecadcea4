#pragma once
// Identity of an event record type: the lookup key of the bus plus a name for log lines.
#include <type_traits>
#include <typeinfo>

#include "game/core/TypeKey.h"

namespace Game {

struct EventType {
    TypeKey key = nullptr;
    // Mangled; readable only in error messages after demangling.
    const char* name = "";

    template <class T>
    static EventType Of() {
        using Event = std::remove_cv_t<T>;
        return {TypeKeyOf<Event>(), typeid(Event).name()};
    }
};

}  // namespace Game
