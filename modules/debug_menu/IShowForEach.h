#pragma once
// One block per item: the selected item's, or every item's when told to show everything.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UDM {

template <class T>
class IShowForEach {
public:
    virtual ~IShowForEach() = default;
    virtual IShowForEach& ProvideNewOptions(std::vector<T> items) = 0;
    virtual IShowForEach& ProvideNewOptions(std::shared_ptr<const std::vector<T>> items) = 0;
    virtual IShowForEach& CustomNaming(std::function<std::string(const T&)> naming) = 0;
    virtual IShowForEach& OnValueChanged(std::function<void(const T&)> action) = 0;
    virtual IShowForEach& ShowEverything(bool showEverything) = 0;
};

}  // namespace UDM
