/*
 * Looks sounds up by name, and after loading brings their numbers into range, so entries from Find
 * have a volume within 0..1 and a finite interval of 0 or more. Entries without a clip or with a
 * repeated name are logged but stay in the list.
 */
#include "game/sound/SoundSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/platform/Log.h"

namespace Game {

void SoundEntry::Reflect(engine::TypeBuilder<SoundEntry>& t) {
    t.Field("m_name", &SoundEntry::m_name)
        .Field("m_clip", &SoundEntry::m_clip)
        .Field("m_volume", &SoundEntry::m_volume)
        .Field("m_minInterval", &SoundEntry::m_minInterval);
}

void SoundSettings::Reflect(engine::TypeBuilder<SoundSettings>& t) {
    t.Field("m_sounds", &SoundSettings::m_sounds);
}

// Linear search. The result points into m_sounds, so it must not be kept longer than this asset.
const SoundEntry* SoundSettings::Find(std::string_view name) const {
    for (const SoundEntry& entry : m_sounds)
        if (entry.m_name == name) return &entry;
    return nullptr;
}

void SoundSettings::OnLoaded() {
    std::set<std::string> seen;
    for (SoundEntry& entry : m_sounds) {
        // The isfinite test is needed because NaN fails both comparisons and would pass as valid.
        // A volume of 1.5 becomes 1, -0.2 becomes 0, and NaN or infinity becomes 0.
        if (!std::isfinite(entry.m_volume) || entry.m_volume < 0.0f || entry.m_volume > 1.0f) {
            engine::Log::Error(fmt::format(
                "[Sound] '{}': volume {} is not within 0..1; using {}", entry.m_name, entry.m_volume,
                std::isfinite(entry.m_volume) ? std::clamp(entry.m_volume, 0.0f, 1.0f) : 0.0f));
            entry.m_volume = std::isfinite(entry.m_volume) ? std::clamp(entry.m_volume, 0.0f, 1.0f) : 0.0f;
        }
        if (!std::isfinite(entry.m_minInterval) || entry.m_minInterval < 0.0f) entry.m_minInterval = 0.0f;
        if (entry.m_clip.empty())
            engine::Log::Error(fmt::format("[Sound] '{}' has no clip; it stays silent", entry.m_name));
        // Lookups take the first entry, so a later one of the same name could never sound.
        if (!seen.insert(entry.m_name).second)
            engine::Log::Error(
                fmt::format("[Sound] '{}' is listed twice; the first one plays", entry.m_name));
    }
}

}  // namespace Game
