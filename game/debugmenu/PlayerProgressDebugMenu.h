#pragma once
// The "[Debug] General" page: the platform tools (log console, frame-rate and memory overlay), the
// interface switch, the frame throttle, time scale and target frame rate, and the crash buttons.
#include <string>

#include "modules/debug_menu/ADebugMenu.h"

namespace Game {

class PlayerProgressDebugMenu final : public UDM::ADebugMenu {
public:
    static constexpr const char* kName = "[Debug] General";

    void Construct(UDM::IContainer& container) override;
    std::string Name() const override { return kName; }

    // Work items per frame for a throttle slider at v (0..0.99): tan(v * pi/2) * 1e7 in float
    // arithmetic, cut to an int; 0 at 0, about 6.4e8 at 0.99.
    static int ThrottleFrames(float v);
    // The target frame rate slider's top: the screen's refresh rate, or 60 on screens of 60 Hz or less.
    static int MaxTargetFrameRate(int refreshRate);
};

}  // namespace Game
