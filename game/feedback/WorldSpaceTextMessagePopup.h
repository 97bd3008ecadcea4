#pragma once
// A short text that rises from a point of the city and fades out, then destroys itself.
#include <string>

#include "engine/animation/Tween.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Text;
}

namespace Game {

class WorldSpaceTextMessagePopup : public engine::Component {
public:
    // After `delay` seconds: grows in at worldPosition facing the camera, rises by the movement
    // distance over the total duration, shrinks away and is destroyed.
    void Show(const engine::Vec3& worldPosition, const std::string& message, float delay);

    const engine::Tween& sequence() const { return m_sequence; }
    bool showOnStart() const { return m_showOnStart; }

    static void Reflect(engine::TypeBuilder<WorldSpaceTextMessagePopup>& t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Transform& root() const;

    engine::Ref<engine::Transform> m_root;
    engine::Ref<engine::Text> m_text;
    float m_durationTotal = 2;
    float m_durationAppearance = 0.25f;
    float m_durationDisappearance = 0.25f;
    float m_movementDistance = 0.4f;
    // Shows itself where it was placed, with the text it was given, unless Show came first: for
    // code that only places a template and sets its text.
    bool m_showOnStart = false;
    engine::Tween m_sequence;
};

}  // namespace Game
