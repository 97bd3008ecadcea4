#pragma once
// The check box and on/off button widget: shows a fixed or a live value without firing, and fires
// its action on the user's changes only.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "modules/debug_menu/ICheckBox.h"

namespace engine {
template <class T>
class TypeBuilder;
class Text;
class Toggle;
}  // namespace engine

namespace UDM::UI {

class DefaultCheckBox final : public engine::Component, public ICheckBox {
public:
    ICheckBox& OnValueChanged(std::function<void(bool)> action) override;

    void SetTitle(std::string title);
    void SetValue(bool value) { m_value = value; }
    void SetValueGetter(std::function<bool()> getter) { m_valueGetter = std::move(getter); }
    bool value() const { return m_value; }
    engine::Toggle* toggle() const;
    std::string title() const;

    // Called when the widget is disabled (a section hides its own sub-section then).
    std::function<void()> onDisable;

    static void Reflect(engine::TypeBuilder<DefaultCheckBox>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool ReadGetter(bool fallback) const;
    void OnToggleChanged(bool on);

    engine::Ref<engine::Text> m_title;
    engine::Ref<engine::Toggle> m_toggle;
    std::string m_titleString;
    std::function<void(bool)> m_onChanged;
    std::function<bool()> m_valueGetter;
    bool m_value = false;
    int m_listener = 0;
};

}  // namespace UDM::UI
