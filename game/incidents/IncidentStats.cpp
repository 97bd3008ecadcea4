/*
 * Keeps one shared set of counters, created on first use and zeroed by assigning a fresh one.
 */
#include "game/incidents/IncidentStats.h"

namespace Game {

IncidentStats& IncidentStats::Current() {
    static IncidentStats stats;
    return stats;
}

void IncidentStats::Reset() {
    Current() = IncidentStats{};
}

}  // namespace Game
