#pragma once
// What both programs do for the player's saved data around a run: one running game per data folder,
// the tester's device clock, and the verdict on whether the progress reached the disk.
#include <memory>
#include <string_view>

#include "engine/platform/DataFolderLock.h"

namespace engine {
class OffsetClock;
}

namespace App {

class DataFolderGuard {
public:
    // Exit codes of a run that met these.
    static constexpr int kFolderInUseExitCode = 4;
    static constexpr int kNotSavedExitCode = 5;

    // The system clock moved by offsetSeconds (--clock-offset); scripts move it further.
    static std::shared_ptr<engine::OffsetClock> MakeClock(double offsetSeconds);
    // Moves the clock by seconds, with a log line (the script's "clock" command).
    static void MoveClock(engine::OffsetClock& clock, double seconds);

    // Takes the running engine's data folder. False, with a log line, when another running game
    // holds it; a folder that cannot hold a lock file (read-only) is used without one.
    bool Acquire(std::string_view who);
    // After the last pause: false, with a log line, when changes are left that did not reach the disk.
    static bool ProgressSaved(std::string_view who);

private:
    engine::DataFolderLock m_lock;
};

}  // namespace App
