#pragma once
// The game's sounds, played by name through one engine audio source: the "SoundManager" object
// made at start-up. It keeps itself across scenes and registers in Services, so any scene reaches
// it without a reference. It hears the city's purchases, level ups, stars, evolutions and money
// received on the event bus itself; buttons and popups ask for theirs (ButtonSound, SoundOnEnable).
// Muting is the player's choice and is kept in the preference store.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class AudioSource;
}

namespace Game {

class ISubscription;
class SoundSettings;
struct OnBuildingSlotLevelChanged;

class SoundManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "SoundManager";
    static constexpr const char* kMutedKey = "SOUND_MUTED";

    // The names the game asks for; the settings give each its clip and volume.
    static constexpr const char* kTap = "Tap";
    static constexpr const char* kPopup = "Popup";
    static constexpr const char* kPurchase = "Purchase";
    static constexpr const char* kLevelUp = "LevelUp";
    static constexpr const char* kStar = "Star";
    static constexpr const char* kEvolution = "Evolution";
    static constexpr const char* kCoins = "Coins";
    static constexpr const char* kMilestone = "Milestone";

    // The live registered manager, or null (a scene run without start-up).
    static SoundManager* Current();
    // Plays through the current manager, if there is one.
    static void PlayIfAny(std::string_view name);

    void SetSettings(const SoundSettings* settings);
    const SoundSettings* settings() const { return m_settings.get(); }
    // True when the sound went to the audio source; false while muted, for a repeat within its
    // interval, or for a name the settings do not know (logged once).
    bool Play(std::string_view name);
    bool isMuted() const { return m_muted; }
    // Saved at once.
    void SetMuted(bool muted);
    engine::AudioSource* source() const;

    static void Reflect(engine::TypeBuilder<SoundManager>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnLevelChanged(const OnBuildingSlotLevelChanged& e);
    // The sound of a building's step to this level; null for none (a removal).
    const char* SoundForLevel(int level) const;

    engine::AssetRef<SoundSettings> m_settings;
    engine::Ref<engine::AudioSource> m_source;
    std::vector<double> m_lastPlayed;  // real time, per entry of the settings
    std::vector<std::string> m_warnedNames;
    bool m_muted = false;
    std::shared_ptr<ISubscription> m_levelSubscription;
    std::shared_ptr<ISubscription> m_moneySubscription;
};

}  // namespace Game
