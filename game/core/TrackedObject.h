#pragma once
// Follows the life of a game object for the tracker: while the object is active, every component
// registered on it is in the tracker under its types; while inactive or once destroyed, none is.
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace Game {

class TrackedObject final : public engine::Component {
public:
    struct TrackedComponent {
        engine::Component* component = nullptr;
        engine::ObjectId id;  // the pointer is followed only while this handle is alive
    };
    // The components tracked under one type. A type stays known once tracked, even when empty.
    struct TypeSet {
        std::type_index type;
        std::vector<TrackedComponent> components;
    };
    // In the order the types were first tracked: an object has one or two, so a search beats a hash.
    using ComponentSets = std::vector<TypeSet>;

    const ComponentSets& trackedComponents() const { return m_components; }
    // The components tracked under a type, or null when it was never tracked here.
    const std::vector<TrackedComponent>* TrackedAs(std::type_index type) const;

    // Remembers the component under T and, while this object is active, adds it to the tracker.
    template <class T>
    void TrackComponent(T* component) {
        TrackComponent(component, typeid(T));
    }
    // Forgets the component under T and removes it from the tracker. Throws std::out_of_range when
    // T was never tracked on this object.
    template <class T>
    void UntrackComponent(T* component) {
        UntrackComponent(component, typeid(T));
    }
    void TrackComponent(engine::Component* component, std::type_index type);
    void UntrackComponent(engine::Component* component, std::type_index type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    TypeSet* Find(std::type_index type);

    ComponentSets m_components;
    bool m_listed = false;  // between OnEnable and OnDisable: the sets are in the tracker
};

}  // namespace Game
