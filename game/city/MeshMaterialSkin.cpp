/*
 * Paints the primitives listed in a skin onto one mesh, entry by entry, after checking that the
 * mesh is still there.
 */
#include "game/city/MeshMaterialSkin.h"

#include <fmt/format.h>

#include "engine/platform/Log.h"

namespace Game {

void MeshMaterialSkin::Reflect(engine::TypeBuilder<MeshMaterialSkin>& t) {
    t.Base<SkinApplier<MeshMaterialArray>>().Field("m_mesh", &MeshMaterialSkin::m_mesh);
}

void MeshMaterialSkin::ApplySkin(const MeshMaterialArray& skin) {
    engine::MeshShape* target = m_mesh.Get();
    if (target == nullptr) {
        engine::Log::Error(
            fmt::format("[Skin] '{}': m_mesh is not set or gone; nothing to colour", ownerName()));
        return;
    }
    // Valid indices run from 0 to count - 1: with 4 primitives, 3 is painted while 4 and -1 are
    // logged and skipped. If an index is listed twice, the later entry is applied last.
    const int count = target->primitiveCount();
    for (const MeshMaterial& entry : skin.materials) {
        if (entry.index >= count) {
            engine::Log::Error(fmt::format("[Skin] Index '{}' is too big! ({})", entry.index, ownerName()));
            continue;
        }
        if (entry.index < 0) {
            engine::Log::Error(fmt::format("[Skin] Index '{}' is negative! ({})", entry.index, ownerName()));
            continue;
        }
        target->SetPrimitiveColor(entry.index, entry.material);
    }
}

}  // namespace Game
