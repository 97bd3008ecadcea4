#pragma once
// A JSON snapshot of the running city for tests and reviewers (the runners' --dump-state).
// Field names are stable; the README lists them.
#include <string>

namespace Game {

class StateDump {
public:
    // The snapshot as compact JSON text.
    static std::string Capture();
    // Writes the snapshot to a file; false (with a log line) when it cannot.
    static bool WriteTo(const std::string& path);
};

}  // namespace Game
