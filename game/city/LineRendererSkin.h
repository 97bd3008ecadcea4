#pragma once
// The start and end colour of one line per skin.
#include "engine/core/Math.h"
#include "engine/world/LineRenderer.h"
#include "game/city/SkinApplier.h"

namespace Game {

class LineRendererSkin final : public SkinApplier<engine::Color> {
public:
    engine::LineRenderer* lineRenderer() const { return m_lineRenderer.Get(); }
    void SetLineRenderer(engine::LineRenderer* line) { m_lineRenderer = line; }

    static void Reflect(engine::TypeBuilder<LineRendererSkin>& t);

protected:
    void ApplySkin(const engine::Color& skin) override;

private:
    engine::Ref<engine::LineRenderer> m_lineRenderer;
};

}  // namespace Game
