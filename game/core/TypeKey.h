#pragma once
// A per-type key without RTTI: the address of a variable that exists once per type. Inline template
// variables are merged by the linker, so the key is the same in every translation unit of the program.
namespace Game {

using TypeKey = const void*;

namespace detail {
template <class T>
struct TypeKeyTag {
    static constexpr char tag = 0;
};
}  // namespace detail

template <class T>
constexpr TypeKey TypeKeyOf() {
    return &detail::TypeKeyTag<T>::tag;
}

}  // namespace Game
