#pragma once
// Hierarchy order of scene objects: by the loaded-scene index, then sibling indices from the root
// down, so a parent precedes its children and an earlier-loaded scene precedes later ones.
#include <algorithm>
#include <iterator>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace Game {

class HierarchicalSorting {
public:
    // A path with the scene index on top (the back of the vector), then sibling indices down to the object.
    using PathStack = std::vector<int>;

    // Fills path for a live transform; throws std::invalid_argument ("transform") for a null or dead one.
    static void BuildPath(const engine::Transform* transform, PathStack& path);

    // Keeps its two path stacks between comparisons, so a sort allocates only while they first grow.
    class Comparer {
    public:
        Comparer();
        // <0, 0, >0. Null, and anything destroyed, orders first.
        int Compare(const engine::Transform* x, const engine::Transform* y);
        int Compare(const engine::GameObject* x, const engine::GameObject* y);
        int Compare(const engine::Component* x, const engine::Component* y);

    private:
        PathStack m_x;
        PathStack m_y;
    };

    static int Compare(const engine::Transform* x, const engine::Transform* y);
    static int Compare(const engine::GameObject* x, const engine::GameObject* y);
    static int Compare(const engine::Component* x, const engine::Component* y);

    // Sorts in place (not stable); reverse flips the order. Vectors, arrays and spans of pointers to
    // transforms, game objects or any component type are accepted; a sequence without random access
    // is rejected with std::invalid_argument ("elements").
    template <class Sequence>
    static void SortByHierarchyInPlace(Sequence& elements, bool reverse = false);

    // The transform a sortable element is compared through (null when the element is null or dead).
    static const engine::Transform* TransformOf(const engine::Transform* transform);
    static const engine::Transform* TransformOf(const engine::GameObject* gameObject);
    static const engine::Transform* TransformOf(const engine::Component* component);
};

template <class Sequence>
void HierarchicalSorting::SortByHierarchyInPlace(Sequence& elements, bool reverse) {
    using Element = std::remove_cvref_t<decltype(*std::begin(elements))>;
    static_assert(std::is_pointer_v<Element>, "elements must hold pointers to scene objects");
    if constexpr (!std::ranges::random_access_range<Sequence>) {
        throw std::invalid_argument("elements: only lists and arrays can be sorted in place");
    } else {
        Comparer comparer;
        // The lambda holds the comparer by reference: std::sort copies its predicate.
        auto less = [&comparer, reverse](const Element& a, const Element& b) {
            const int order = comparer.Compare(TransformOf(a), TransformOf(b));
            return reverse ? order > 0 : order < 0;
        };
        std::sort(std::ranges::begin(elements), std::ranges::end(elements), less);
    }
}

}  // namespace Game
