#pragma once
// A choice among options; every call returns the same dropdown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UDM {

template <class T>
class IDropdown {
public:
    virtual ~IDropdown() = default;
    virtual IDropdown& ProvideNewOptions(std::vector<T> options) = 0;
    // A list the caller keeps changing; the dropdown follows it every frame.
    virtual IDropdown& ProvideNewOptions(std::shared_ptr<const std::vector<T>> options) = 0;
    virtual IDropdown& CustomNaming(std::function<std::string(const T&)> naming) = 0;
    virtual IDropdown& OnValueChanged(std::function<void(const T&)> action) = 0;
};

}  // namespace UDM
