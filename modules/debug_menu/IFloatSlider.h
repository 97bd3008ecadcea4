#pragma once
// A slider over a float range (0..1 unless set); every call returns the same slider.
#include <functional>

namespace UDM {

class IFloatSlider {
public:
    virtual ~IFloatSlider() = default;
    virtual IFloatSlider& SetValue(float value) = 0;
    // The value text, rounded to `digits` decimals; hidden when show is false.
    virtual IFloatSlider& ShowValue(bool show, int digits) = 0;
    virtual IFloatSlider& OnValueChanged(std::function<void(float)> action) = 0;
    // The ends in either order.
    virtual IFloatSlider& MinMax(float a, float b) = 0;
};

}  // namespace UDM
