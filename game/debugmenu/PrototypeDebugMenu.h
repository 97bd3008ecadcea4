#pragma once
// The "Prototype" page: the skin switch, the city-wide fires, and resetting the player's progress.
#include <string>

#include "modules/debug_menu/ADebugMenu.h"

namespace Game {

class PrototypeDebugMenu final : public UDM::ADebugMenu {
public:
    static constexpr const char* kName = "Prototype";

    void Construct(UDM::IContainer& container) override;
    std::string Name() const override { return kName; }

    // Ask the fires manager of the scene; false (with a log line) when there is none.
    static bool SetAllCityOnFire();
    static bool StopAllFires();
    // A fresh progress record that keeps the skin, every record written, and the gameplay scene
    // loaded anew. False (with a log line) without a storage.
    static bool ResetProgress();
};

}  // namespace Game
