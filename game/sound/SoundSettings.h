#pragma once
// The game's sounds by name: which clip each plays and how loud, and how often it may sound at
// most. content/resources/Sounds/SoundSettings.json, e.g.
//     {"type": "SoundSettings", "fields": {"m_sounds": [{"m_name": "Tap", "m_clip": "tap", "m_volume":
//     0.3}]}}
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

struct SoundEntry {
    std::string m_name;
    // A file of content/sounds, without its extension.
    std::string m_clip;
    // 0..1; frequent sounds are mixed quietly.
    float m_volume = 1.0f;
    // A repeat sooner than this (seconds of real time) is dropped, so bursts do not stack up.
    float m_minInterval = 0.05f;

    static void Reflect(engine::TypeBuilder<SoundEntry>& t);
};

class SoundSettings : public engine::Asset {
public:
    static constexpr const char* kResourcePath = "Sounds/SoundSettings";

    // Null for a name the settings do not know.
    const SoundEntry* Find(std::string_view name) const;
    const std::vector<SoundEntry>& sounds() const { return m_sounds; }

    static void Reflect(engine::TypeBuilder<SoundSettings>& t);

protected:
    void OnLoaded() override;

private:
    std::vector<SoundEntry> m_sounds;
};

}  // namespace Game
