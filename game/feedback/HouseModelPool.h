#pragma once
// House models taken off their cells, kept switched off for the next cell that shows the same
// model: houses of a grown city merge and grow all the time, and building a model from its template
// each time allocated in steady frames. The pool sits on an object of the scene (made on first use)
// and goes with it.
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Template;
}

namespace Game {

class HouseModelPool : public engine::Component {
public:
    // A kept model of the template placed under parent at its origin, turned, and switched on; null
    // when none is kept.
    static engine::GameObject* Take(const engine::Template* model, engine::Transform* parent,
                                    const engine::Quat& localRotation);
    // Switches the model off and keeps it for its template; false (the caller destroys it) when
    // enough of that template are kept already.
    static bool Keep(const engine::Template* model, engine::GameObject& instance);

    // Kept models of a template never exceed this.
    static constexpr size_t kMostKeptPerModel = 32;

protected:
    void Awake() override;

private:
    static HouseModelPool* Find(bool make);
    std::vector<engine::Ref<engine::GameObject>>* KeptOf(const engine::Template* model, bool make);

    engine::Ref<engine::Transform> m_shelf;  // an inactive child the kept models hang under
    std::vector<std::pair<const engine::Template*, std::vector<engine::Ref<engine::GameObject>>>> m_kept;
};

}  // namespace Game
