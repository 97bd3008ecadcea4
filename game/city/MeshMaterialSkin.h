#pragma once
// Per skin, the colours of listed primitives of one MeshShape; unlisted primitives keep theirs.
#include "engine/world/MeshShape.h"
#include "game/city/MeshMaterialArray.h"
#include "game/city/SkinApplier.h"

namespace Game {

class MeshMaterialSkin final : public SkinApplier<MeshMaterialArray> {
public:
    engine::MeshShape* mesh() const { return m_mesh.Get(); }
    void SetMesh(engine::MeshShape* mesh) { m_mesh = mesh; }

    static void Reflect(engine::TypeBuilder<MeshMaterialSkin>& t);

protected:
    // An index outside the mesh's primitives is logged and skipped; the other entries still apply.
    void ApplySkin(const MeshMaterialArray& skin) override;

private:
    engine::Ref<engine::MeshShape> m_mesh;
};

}  // namespace Game
