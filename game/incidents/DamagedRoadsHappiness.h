#pragma once
// The damaged roads' share of the city's unhappiness. A component of its own beside the manager,
// which is already the cars' view of damaged roads.
#include "engine/scene/TypeRegistry.h"
#include "game/city/IHappinessSource.h"

namespace Game {

class DamagedRoadsManager;

class DamagedRoadsHappiness : public IHappinessSource {
public:
    void AddHappinessCounts(HappinessCounts& counts) const override;

    static void Reflect(engine::TypeBuilder<DamagedRoadsHappiness>&) {}

protected:
    void Awake() override;

private:
    engine::Ref<DamagedRoadsManager> m_manager;
};

}  // namespace Game
