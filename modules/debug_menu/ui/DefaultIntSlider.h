#pragma once
// The int slider widget: the float slider's rules over whole numbers. The slider's position
// becomes an int by truncation toward zero.
#include <functional>

#include "engine/core/Component.h"
#include "modules/debug_menu/IIntSlider.h"

namespace engine {
template <class T>
class TypeBuilder;
class Slider;
class Text;
}  // namespace engine

namespace UDM::UI {

class DefaultIntSlider final : public engine::Component, public IIntSlider {
public:
    IIntSlider& SetValue(int value) override;
    IIntSlider& ShowValue(bool show) override;
    IIntSlider& OnValueChanged(std::function<void(int)> action) override;
    IIntSlider& MinMax(int a, int b) override;

    void SetValueGetter(std::function<int()> getter) { m_valueGetter = std::move(getter); }
    int min() const { return m_min; }
    int max() const { return m_max; }
    int previousValue() const { return m_previousValue; }
    engine::Slider* slider() const;
    // The slider's float position as an int (truncated toward zero, held within int's range).
    static int ToInt(float position);

    static void Reflect(engine::TypeBuilder<DefaultIntSlider>& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int Clamp(int value) const;
    bool ReadGetter(int& out) const;
    void Sync(int next, const int* real);
    void WriteText(int value);
    void ApplyRange();
    void MoveSlider(int value);
    void OnSliderMoved(float position);

    engine::Ref<engine::Text> m_valueText;
    engine::Ref<engine::Slider> m_slider;
    bool m_showValue = true;
    std::function<void(int)> m_onChanged;
    int m_min = 0;
    int m_max = 100;
    bool m_initialized = false;
    int m_previousValue = 0;
    std::function<int()> m_valueGetter;
    bool m_muted = false;
    bool m_applying = false;
    int m_listener = 0;
};

}  // namespace UDM::UI
