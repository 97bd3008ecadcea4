#pragma once
// Finds the control a player would tap to press a text on screen: a text shown under a canvas,
// whose control (the nearest selectable at or above it) takes a tap at its middle, uncovered.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace App {

class ControlLocator {
public:
    // The middle of the control, in top-left screen pixels (as scripts write them); nothing when
    // no control showing exactly `text` (line breaks aside) can be tapped now.
    static std::optional<engine::Vec2> Find(std::string_view text);
};

}  // namespace App
