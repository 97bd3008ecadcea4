#pragma once
// Base of everything the interface draws: a colour and whether it catches taps.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/TypeRegistry.h"

namespace engine {

class Graphic : public Component {
public:
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool value) { m_raycastTarget = value; }

    static void Reflect(TypeBuilder<Graphic>& t) {
        t.Field("m_color", &Graphic::m_color).Field("m_raycastTarget", &Graphic::m_raycastTarget);
    }

protected:
    Color m_color;
    bool m_raycastTarget = true;
};

}  // namespace engine
