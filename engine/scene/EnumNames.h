#pragma once
// Name tables for reading enums by name in data files (see ReadValue in engine/TypeRegistry.h):
//     template <> struct EnumNames<PrimitiveKind> {
//         static constexpr EnumName kNames[] = {{"box", 0}, {"prism", 1}};
//     };
// With a table, a name (any letter case) or a listed int is accepted; anything else is an error.
// Without one, the enum is read as an int.
#include <string_view>
#include <type_traits>

namespace engine {

struct EnumName {
    std::string_view name;
    int value;
};

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::kNames;
};

}  // namespace engine
