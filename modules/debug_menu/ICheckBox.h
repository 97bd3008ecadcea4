#pragma once
// A check box or an on/off button; every call returns the same widget.
#include <functional>

namespace UDM {

class ICheckBox {
public:
    virtual ~ICheckBox() = default;
    // Fired by the user's changes only, never when a live value is shown.
    virtual ICheckBox& OnValueChanged(std::function<void(bool)> action) = 0;
};

}  // namespace UDM
