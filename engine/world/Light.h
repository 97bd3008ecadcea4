#pragma once
// A directional light as data: it shines along its transform's forward (+z).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

class Light final : public Component {
public:
    // Every enabled light, in enable order.
    static const std::vector<Light*>& live();

    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    float intensity() const { return m_intensity; }
    // Negative or non-finite intensities are refused with a log line.
    void SetIntensity(float intensity);
    Vec3 direction() const;

    static void Reflect(TypeBuilder<Light>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Color m_color{1.0f, 0.96f, 0.84f, 1.0f};
    float m_intensity = 1.0f;
};

}  // namespace engine
