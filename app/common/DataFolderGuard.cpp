/*
 * Guards the saved data around a run: Acquire takes the folder's lock before the save is read, and
 * ProgressSaved checks after the last pause that nothing is left unwritten. Both need a running
 * engine, while MakeClock comes earlier, as its clock goes into the engine's configuration.
 */
#include "app/common/DataFolderGuard.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/OffsetClock.h"
#include "engine/platform/Preferences.h"

namespace App {

std::shared_ptr<engine::OffsetClock> DataFolderGuard::MakeClock(double offsetSeconds) {
    // The clock counts whole milliseconds, so 1.5 seconds becomes 1500 and smaller fractions are
    // rounded.
    auto clock = std::make_shared<engine::OffsetClock>(nullptr, std::llround(offsetSeconds * 1000.0));
    if (offsetSeconds != 0)
        engine::Log::Info(fmt::format("[Clock] The device clock runs {:.3f} s off", offsetSeconds));
    return clock;
}

void DataFolderGuard::MoveClock(engine::OffsetClock& clock, double seconds) {
    clock.Shift(std::llround(seconds * 1000.0));
    // The offset is read after the shift, so the line shows the new total.
    engine::Log::Info(fmt::format("[Clock] The device clock moves by {:.3f} s ({:.3f} s off now)", seconds,
                                  static_cast<double>(clock.offsetMs()) / 1000.0));
}

bool DataFolderGuard::Acquire(std::string_view who) {
    const std::string& folder = engine::Application::persistentDataPath();
    std::string error;
    switch (m_lock.Acquire(folder, error)) {
        case engine::DataFolderLock::Result::Acquired:
            return true;
        case engine::DataFolderLock::Result::HeldByAnother:
            engine::Log::Error(
                fmt::format("[{}] The data folder '{}' is in use by another running game; close it or give "
                            "another --data",
                            who, folder));
            return false;
        case engine::DataFolderLock::Result::Unavailable:
            engine::Log::Warning(
                fmt::format("[{}] The data folder '{}' cannot be locked ({}); running without the lock", who,
                            folder, error));
            // A missing lock is no reason to refuse play, but a second game on this folder then
            // goes unnoticed.
            return true;
    }
    return true;
}

bool DataFolderGuard::ProgressSaved(std::string_view who) {
    engine::Preferences& preferences = engine::Engine::Get().preferences();
    // The writer may still be at the last autosave; the final pause was written on this thread.
    preferences.WaitForWriter();
    if (!preferences.hasUnsavedChanges()) return true;
    engine::Log::Error(
        fmt::format("[{}] The progress could not be saved to '{}'; what is stored there is "
                    "the last save that could be written",
                    who, preferences.path()));
    return false;
}

}  // namespace App
