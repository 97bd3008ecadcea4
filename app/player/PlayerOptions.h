#pragma once
// The desktop player's command line.
#include <iosfwd>
#include <string>
#include <vector>

#include "app/common/CommandLine.h"

namespace App {

struct Screenshot {
    int frame = 0;  // taken after this many frames have been drawn (from 1)
    std::string path;
};

// frames: -1 runs until the window closes (windowed) or a default length (offscreen).
struct PlayerOptions : SharedOptions {
    bool offscreen = false;
    std::vector<Screenshot> screenshots;
    int benchFrames = 0;
    bool mute = false;
    int safeInsets[4] = {0, 0, 0, 0};  // left, top, right, bottom pixels the device keeps for itself

    // Reads argv into out; see CommandLine::Outcome for what the caller does next.
    static CommandLine::Outcome Parse(int argc, const char* const* argv, PlayerOptions& out,
                                      std::ostream& stdOut, std::ostream& stdErr);
};

}  // namespace App
