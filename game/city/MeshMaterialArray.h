#pragma once
// One skin's materials for a MeshShape. Our meshes are flat-shaded primitives, so a material is the
// colour of one primitive, named by its index in the shape.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

struct MeshMaterial {
    int index = 0;
    engine::Color material{};

    static void Reflect(engine::TypeBuilder<MeshMaterial>& t) {
        t.Field("index", &MeshMaterial::index).Field("material", &MeshMaterial::material);
    }
};

struct MeshMaterialArray {
    std::vector<MeshMaterial> materials;

    static void Reflect(engine::TypeBuilder<MeshMaterialArray>& t) {
        t.Field("materials", &MeshMaterialArray::materials);
    }
};

}  // namespace Game
