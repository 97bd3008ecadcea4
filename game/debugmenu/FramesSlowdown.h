#pragma once
// Burns frame time on purpose, to see the game at a low frame rate: after every frame's updates it
// draws `frames` random numbers in a row. One instance, made on first use on the persistent
// object "[Debug] Frames Slowdown".
#include "engine/core/Component.h"

namespace Game {

class FramesSlowdown final : public engine::Component {
public:
    static constexpr const char* kObjectName = "[Debug] Frames Slowdown";

    // The instance, made on first use.
    static FramesSlowdown& Instance();
    // The instance when one lives, else null (nothing is made).
    static FramesSlowdown* Existing();

    // Work items per frame; 0 switches the burner off. Negative counts are taken as 0.
    void SetFrames(int count);
    float randomStuff() const { return m_randomStuff; }

    int frames = 0;

protected:
    void LateUpdate() override;

private:
    float m_randomStuff = 0;
};

}  // namespace Game
