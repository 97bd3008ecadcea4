/*
 * Turns the headless runner's arguments into a RunnerOptions. Parse registers the options with
 * their target fields and ranges, then two checks that derive and test values, and finally hands
 * argv to CommandLine, whose outcome it returns. The checks share state through `out`: the first
 * may replace the frame count that the second compares against, so their order matters.
 */
#include "app/common/RunnerOptions.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace App {

CommandLine::Outcome RunnerOptions::Parse(int argc, const char* const* argv, RunnerOptions& out,
                                          std::ostream& stdOut, std::ostream& stdErr) {
    CommandLine line("city-headless", "The game with no window: loads a scene, runs frames and exits.");
    out.frames = kDefaultFrames;
    line.AddShared(out, "frames to run (ignored with --bot)");
    line.AddNumber("--dt", out.frameSeconds, 0, 3600, true,
                   "game time of each frame in seconds (default 1/60; 0.2 with --bot)");
    line.AddInt("--pause-at", out.pauseAt, 0, 2'000'000'000,
                "pause and resume the application before that frame (saves everything, session rules)");
    line.AddText("--dump-state", out.dumpState, "FILE", "write a JSON snapshot of the city at exit");
    line.AddFlag("--bot", out.bot,
                 "the progression bot plays (frames default to 0.2 s; --frames is ignored)");
    // At most a year of game time, so the frame count stays an int.
    line.AddNumber("--bot-hours", out.botHours, 0, 24 * 366, true,
                   "game hours the bot plays (implies --bot)");
    line.AddNumber("--report-every", out.reportEvery, 0, 24 * 366 * 3600.0, true,
                   "print the live counts (cars, coins, crimes, fires, damaged roads, tracked objects, "
                   "resident memory) every SECONDS of game time");
    line.AddCheck([&out, &line]() -> std::string {
        if (line.Given("--bot-hours")) out.bot = true;
        if (!out.bot) return {};
        if (!line.Given("--dt")) out.frameSeconds = kBotFrameSeconds;
        // Rounded up so a last partial frame still counts: the default 12 hours at 0.2 s give
        // 43200 / 0.2 = 216000 frames.
        const double frames = std::ceil(out.botHours * 3600.0 / out.frameSeconds);
        // Tested while still a double, because converting an out-of-range double to int is
        // undefined; 2.0e9 lies below the 32-bit limit of 2147483647.
        if (frames > 2.0e9)
            return fmt::format("--bot-hours {:g} at --dt {:g} needs too many frames", out.botHours,
                               out.frameSeconds);
        out.frames = static_cast<int>(frames);
        return {};
    });
    // Checked after the bot decided the frames, so it holds for both.
    line.AddCheck([&out]() -> std::string {
        // With 600 frames, 599 is the last value accepted; the default of -1 passes.
        if (out.pauseAt >= out.frames)
            return fmt::format("--pause-at {} is past the last frame ({} frames run, numbered from 0)",
                               out.pauseAt, out.frames);
        return {};
    });
    return line.Parse(argc, argv, stdOut, stdErr);
}

}  // namespace App
