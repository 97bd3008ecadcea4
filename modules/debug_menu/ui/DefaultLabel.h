#pragma once
// The label widget: the getter's text while it gives one, else the fixed text; polled every frame.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "modules/debug_menu/ILabel.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
}  // namespace engine

namespace UDM::UI {

class DefaultLabel final : public engine::Component, public ILabel {
public:
    void SetText(std::string text);
    void SetTextGetter(std::function<std::optional<std::string>()> getter);
    // The text on screen now.
    std::string shownText() const;

    static void Reflect(engine::TypeBuilder<DefaultLabel>& t);

protected:
    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();

    engine::Ref<engine::Text> m_text;
    std::string m_initialText;
    std::function<std::optional<std::string>()> m_textGetter;
};

}  // namespace UDM::UI
