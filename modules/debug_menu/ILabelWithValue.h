#pragma once
// A key and a value; the value's text comes from the naming function ("{0}" of it by default).
#include <functional>
#include <string>

namespace UDM {

template <class T>
class ILabelWithValue {
public:
    virtual ~ILabelWithValue() = default;
    virtual ILabelWithValue& CustomNaming(std::function<std::string(const T&)> naming) = 0;
};

}  // namespace UDM
