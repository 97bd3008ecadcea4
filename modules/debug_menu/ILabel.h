#pragma once
// A line of text; nothing to set after it was made.
namespace UDM {

class ILabel {
public:
    virtual ~ILabel() = default;
};

}  // namespace UDM
