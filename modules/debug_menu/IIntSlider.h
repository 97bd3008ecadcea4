#pragma once
// A slider over an int range (0..100 unless set); every call returns the same slider.
#include <functional>

namespace UDM {

class IIntSlider {
public:
    virtual ~IIntSlider() = default;
    virtual IIntSlider& SetValue(int value) = 0;
    virtual IIntSlider& ShowValue(bool show) = 0;
    virtual IIntSlider& OnValueChanged(std::function<void(int)> action) = 0;
    // The ends in either order.
    virtual IIntSlider& MinMax(int a, int b) = 0;
};

}  // namespace UDM
