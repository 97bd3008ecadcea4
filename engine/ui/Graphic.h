#pragma once
// Base of everything the interface draws: a colour and whether it catches taps. The front-end
// draws each enabled graphic in allGraphics() that sits under a Canvas, with effectiveColor(),
// inside its RectTransform's world corners, in the order EventSystem::IsDrawnAbove gives.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

class RectTransform;
class Canvas;

class Graphic : public Component {
public:
    // Every enabled graphic, in enable order.
    static const std::vector<Graphic*>& allGraphics();

    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value) { m_raycastTarget = value; }

    // Multiplied into the colour by a Selectable's transition (white when none drives it).
    const Color& tint() const { return m_tint; }
    void SetTint(const Color& tint) { m_tint = tint; }
    // An extra alpha set by widgets (a toggle's check mark); not serialized.
    float rendererAlpha() const { return m_rendererAlpha; }
    void SetRendererAlpha(float alpha);

    // What to draw: colour × tint, alpha also × rendererAlpha × the CanvasGroup alpha above it.
    Color effectiveColor() const;

    // The object's RectTransform (every graphic has one once awake), or null before.
    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    static void Reflect(TypeBuilder<Graphic>& t) {
        t.Field("m_color", &Graphic::m_color).Field("m_raycastTarget", &Graphic::m_raycastTarget);
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    Color m_color;
    bool m_raycastTarget = true;
    Color m_tint;
    float m_rendererAlpha = 1;
};

}  // namespace engine
