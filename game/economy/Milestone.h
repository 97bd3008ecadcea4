#pragma once
// One population milestone.
namespace engine {
template <class T>
class TypeBuilder;
}

namespace Game {

struct Milestone {
    int populationRequired = 0;

    static void Reflect(engine::TypeBuilder<Milestone>& t);
};

}  // namespace Game
