#pragma once
// Follows the life of a game object for the tracker: while the object is active, every component
// registered on it is in the tracker under its types; while inactive or once destroyed, none is.
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace Game {

class TrackedObject : public engine::Component {
public:
    struct TrackedComponent {
        engine::Component* component = nullptr;
        engine::ObjectId id;  // the pointer is followed only while this handle is alive
    };
    using ComponentSets = std::unordered_map<std::type_index, std::vector<TrackedComponent>>;

    const ComponentSets& trackedComponents() const { return m_components; }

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
    ComponentSets m_components;
    bool m_listed = false;  // between OnEnable and OnDisable: the sets are in the tracker
};

}  // namespace Game
