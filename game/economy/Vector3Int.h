#pragma once
// Three ints read from data as {"x": 1, "y": 1, "z": 1}.
namespace engine {
template <class T>
class TypeBuilder;
}

namespace Game {

struct Vector3Int {
    int x = 0;
    int y = 0;
    int z = 0;
    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;

    static void Reflect(engine::TypeBuilder<Vector3Int>& t);
};

}  // namespace Game
