/*
 * Turns the argument list into a PlayerOptions. Parse declares each switch to a local CommandLine,
 * together with the field of out it fills or a callback that reads its value, and line.Parse then
 * does the reading. The callbacks and the closing check hold out by reference, so out has to
 * outlive that call.
 */
#include "app/player/PlayerOptions.h"

#include <fmt/format.h>

#include <string>

namespace App {

CommandLine::Outcome PlayerOptions::Parse(int argc, const char* const* argv, PlayerOptions& out,
                                          std::ostream& stdOut, std::ostream& stdErr) {
    CommandLine line(
        "city-player",
        "The desktop player: a window the size of a phone held upright, or offscreen with no display.");
    line.AddShared(out,
                   "exit after N frames (offscreen default: 300, or a script's length plus half a second)");
    line.AddFlag(
        "--offscreen", out.offscreen,
        "draw into a surface with a software renderer, no display needed; frames last exactly 1/60 s");
    line.AddCustom(
        "--screenshot-at", "FRAME:FILE", "", true,
        [&out](const std::string& value) {
            // Split at the first colon, so the path may hold more of them: "120:a:b.png" is frame
            // 120 and path "a:b.png". "120:" is refused for its empty path.
            const size_t colon = value.find(':');
            Screenshot shot;
            if (colon == std::string::npos || !CommandLine::ParseInt(value.substr(0, colon), shot.frame) ||
                shot.frame < 1 || colon + 1 >= value.size())
                throw CommandLine::ValueError{"expected FRAME:FILE with FRAME from 1"};
            shot.path = value.substr(colon + 1);
            out.screenshots.push_back(shot);
        },
        "write a PNG of what frame FRAME (from 1) showed; repeatable");
    line.AddInt("--bench-frames", out.benchFrames, 1, 2'000'000'000,
                "draw N frames offscreen at 540x960 and print the median cost of drawing and of Frame()");
    line.AddFlag("--mute", out.mute, "no sound");
    line.AddCustom(
        "--safe-insets", "L,T,R,B", "0,0,0,0", false,
        [&out](const std::string& value) {
            // Gathered here first, so a bad list leaves out.safeInsets untouched.
            int parsed[4];
            size_t start = 0;
            for (int k = 0; k < 4; ++k) {
                // The first three numbers must each end at a comma and the fourth takes the rest
                // of the text. "0,40,0" fails at k = 2, where no comma is found.
                const size_t comma = k < 3 ? value.find(',', start) : value.size();
                if (comma == std::string::npos ||
                    !CommandLine::ParseInt(value.substr(start, comma - start), parsed[k]) || parsed[k] < 0)
                    throw CommandLine::ValueError{"expected four pixel counts LEFT,TOP,RIGHT,BOTTOM"};
                start = comma + 1;
            }
            for (int k = 0; k < 4; ++k) out.safeInsets[k] = parsed[k];
        },
        "pixels at the screen's edges the device keeps for itself (a notch, a home bar)");
    line.AddCheck([&out]() -> std::string {
        // With no limit given there is nothing to exceed, since PlayerApp lengthens an offscreen
        // run to reach its last screenshot.
        if (out.frames < 0) return {};
        for (const Screenshot& shot : out.screenshots)
            if (shot.frame > out.frames)
                return fmt::format("--screenshot-at {}:{} is past the last frame (--frames {})", shot.frame,
                                   shot.path, out.frames);
        return {};
    });
    return line.Parse(argc, argv, stdOut, stdErr);
}

}  // namespace App
