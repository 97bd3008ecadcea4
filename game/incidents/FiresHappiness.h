#pragma once
// The fires' share of the city's unhappiness: burning, burnt and all houses. A component of its
// own beside the fires manager, which is already the debug pages' view of the fires.
#include "engine/scene/TypeRegistry.h"
#include "game/city/IHappinessSource.h"

namespace Game {

class FiresManager;

class FiresHappiness : public IHappinessSource {
public:
    void AddHappinessCounts(HappinessCounts& counts) const override;

    static void Reflect(engine::TypeBuilder<FiresHappiness>&) {}

protected:
    void Awake() override;

private:
    engine::Ref<FiresManager> m_manager;
};

}  // namespace Game
