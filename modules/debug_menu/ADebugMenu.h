#pragma once
// A page of the debug menu. It builds its controls through the container it is given and never
// touches widgets itself. Pages are made once, through DebugMenuPages, and live with the menu.
#include <string>

namespace UDM {

class IContainer;

class ADebugMenu {
public:
    virtual ~ADebugMenu() = default;

    virtual void Construct(IContainer& container) = 0;
    // The page's title, also its place in the list (byte-wise order).
    virtual std::string Name() const = 0;
    // Every frame while the page is open.
    virtual void Update() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnEnabledChanged(bool /*enabled*/) {}
};

}  // namespace UDM
