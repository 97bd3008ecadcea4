#pragma once
// The text a widget shows for a value when no naming function is set: enumerations by the name
// in their table, booleans as True/False, anything fmt can print as it prints it.
#include <fmt/format.h>

#include <string>
#include <type_traits>

#include "engine/scene/EnumNames.h"

namespace UDM {

template <class T>
std::string DisplayText(const T& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (engine::NamedEnum<T>) {
        for (const engine::EnumName& entry : engine::EnumNames<T>::kNames)
            if (entry.value == static_cast<int>(value)) return std::string(entry.name);
        return std::to_string(static_cast<int>(value));
    } else if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (fmt::is_formattable<T>::value) {
        return fmt::format("{}", value);
    } else {
        return "?";
    }
}

}  // namespace UDM
