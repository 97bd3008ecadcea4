#pragma once
// The "Protected Time" page: a placeholder, as the game installs no protected clock.
#include <string>

#include "modules/debug_menu/ADebugMenu.h"

namespace Game {

class ProtectedTimeDebugMenu final : public UDM::ADebugMenu {
public:
    static constexpr const char* kName = "Protected Time";

    void Construct(UDM::IContainer& container) override;
    std::string Name() const override { return kName; }
};

}  // namespace Game
