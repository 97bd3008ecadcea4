#pragma once
// The analytics options of both programs, applied once the engine exists and before the game's
// start-up: consent answered up front, the player's switch, the local settings file.
namespace App {

struct SharedOptions;

class AnalyticsLaunch {
public:
    // False (with a log line) when the settings file cannot be read: the run stops.
    static bool Apply(const SharedOptions& options);
};

}  // namespace App
