#pragma once
// The float slider widget. It keeps the slider, its value text and the real value in step: a live
// value (getter) moves the slider, a user move fires the action, and values outside the range are
// clamped into it.
#include <functional>

#include "engine/core/Component.h"
#include "modules/debug_menu/IFloatSlider.h"

namespace engine {
template <class T>
class TypeBuilder;
class Slider;
class Text;
}  // namespace engine

namespace UDM::UI {

class DefaultFloatSlider final : public engine::Component, public IFloatSlider {
public:
    IFloatSlider& SetValue(float value) override;
    IFloatSlider& ShowValue(bool show, int digits) override;
    IFloatSlider& OnValueChanged(std::function<void(float)> action) override;
    IFloatSlider& MinMax(float a, float b) override;

    void SetValueGetter(std::function<float()> getter) { m_valueGetter = std::move(getter); }
    float min() const { return m_min; }
    float max() const { return m_max; }
    float previousValue() const { return m_previousValue; }
    engine::Slider* slider() const;
    // The value as its text shows it: rounded half to even to the shown digits.
    static std::string FormatValue(float value, int digits);
    // Equal within max(1e-6 of the larger magnitude, 8 of the smallest positive float).
    static bool Approximately(float a, float b);

    static void Reflect(engine::TypeBuilder<DefaultFloatSlider>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    float Clamp(float value) const;
    bool ReadGetter(float& out) const;
    void Sync(float next, const float* real);
    void WriteText(float value);
    void ApplyRange();
    void OnSliderMoved(float position);

    engine::Ref<engine::Text> m_valueText;
    engine::Ref<engine::Slider> m_slider;
    int m_showValueDigits = 2;
    bool m_showValue = true;
    std::function<void(float)> m_onChanged;
    float m_min = 0;
    float m_max = 1;
    bool m_initialized = false;
    float m_previousValue = 0;
    std::function<float()> m_valueGetter;
    bool m_muted = false;     // the change action stays silent (range re-applied)
    bool m_applying = false;  // the slider is moved by this widget, not by the user
    int m_listener = 0;
};

}  // namespace UDM::UI
