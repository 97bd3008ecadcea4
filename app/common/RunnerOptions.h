#pragma once
// The headless runner's command line.
#include <iosfwd>
#include <string>

#include "app/common/CommandLine.h"

namespace App {

struct RunnerOptions : SharedOptions {
    static constexpr int kDefaultFrames = 600;
    static constexpr double kBotFrameSeconds = 0.2;

    double frameSeconds = 1.0 / 60.0;  // game time of one frame
    int pauseAt = -1;                  // frame before which the application is paused and resumed
    std::string dumpState;             // file for the state snapshot at exit
    bool bot = false;                  // the progression bot plays
    double botHours = 12;              // game hours the bot plays; they decide the frames
    double reportEvery = 0;            // game seconds between two lines of live counts; 0: none

    RunnerOptions() { frames = kDefaultFrames; }

    // Reads argv into out; see CommandLine::Outcome for what the caller does next.
    static CommandLine::Outcome Parse(int argc, const char* const* argv, RunnerOptions& out,
                                      std::ostream& stdOut, std::ostream& stdErr);
};

}  // namespace App
