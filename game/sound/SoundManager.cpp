/*
 * Plays named one-shot sounds through a single audio source and chooses sounds for game events.
 * Awake prepares the source, the stored mute flag and the play times; OnEnable subscribes to the
 * event bus and OnDisable ends the subscriptions. Level changes go through OnLevelChanged and
 * SoundForLevel, received money goes straight to Play, and PlayIfAny serves static callers, doing
 * nothing when no manager is registered.
 */
#include "game/sound/SoundManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/world/AudioSource.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BuildingsConfigExtensionsEvolution.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"
#include "game/sound/SoundSettings.h"

namespace Game {

void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
    t.Field("m_settings", &SoundManager::m_settings);
}

SoundManager* SoundManager::Current() {
    SoundManager* manager = nullptr;
    return Services::TryGet(manager) ? manager : nullptr;
}

void SoundManager::PlayIfAny(std::string_view name) {
    if (SoundManager* manager = Current()) manager->Play(name);
}

void SoundManager::Awake() {
    // Like the sound toolkit's own manager: one for the whole run, whoever made it.
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) source = gameObject().AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    m_source = source;
    m_muted = engine::Engine::Get().preferences().GetInt(kMutedKey, 0) != 0;
    // Passing the settings back in gives m_lastPlayed its one slot per sound.
    SetSettings(m_settings.get());
}

void SoundManager::SetSettings(const SoundSettings* settings) {
    m_settings.value = settings;
    // The start value lies far in the past, so the first play passes its interval check.
    m_lastPlayed.assign(settings ? settings->sounds().size() : 0, -1.0e9);
}

engine::AudioSource* SoundManager::source() const {
    return m_source.Get();
}

void SoundManager::OnEnable() {
    IEventBus* bus = Services::Get<IEventBus>();
    if (!bus) return;
    m_levelSubscription = bus->Subscribe<OnBuildingSlotLevelChanged>(
        [this](const OnBuildingSlotLevelChanged& e) { OnLevelChanged(e); });
    m_moneySubscription = bus->Subscribe<OnMoneyReceived>([this](const OnMoneyReceived& e) {
        if (e.moneyReceived > 0.0f) Play(kCoins);
    });
}

void SoundManager::OnDisable() {
    // The handlers hold a raw this, so the subscriptions must end here; the reset lets OnEnable
    // subscribe afresh.
    for (auto* subscription : {&m_levelSubscription, &m_moneySubscription}) {
        if (*subscription) (*subscription)->Unsubscribe();
        subscription->reset();
    }
}

void SoundManager::OnDestroy() {
    // Clears the registration only if it is still this object, so a manager that took its place
    // stays registered.
    if (Services::Get<SoundManager>() == this) Services::Set<SoundManager>(nullptr);
}

void SoundManager::SetMuted(bool muted) {
    if (muted == m_muted) return;
    m_muted = muted;
    engine::Preferences& preferences = engine::Engine::Get().preferences();
    preferences.SetInt(kMutedKey, muted ? 1 : 0);
    preferences.Save();
    engine::Log::Info(muted ? "[Sound] Muted" : "[Sound] Unmuted");
}

bool SoundManager::Play(std::string_view name) {
    if (m_muted) return false;
    const SoundSettings* settings = m_settings.get();
    const SoundEntry* entry = settings ? settings->Find(name) : nullptr;
    engine::AudioSource* source = m_source.Get();
    if (!entry) {
        // An unknown name is reported once, however often it is asked for; missing settings end up
        // here too.
        if (std::find(m_warnedNames.begin(), m_warnedNames.end(), name) == m_warnedNames.end()) {
            m_warnedNames.emplace_back(name);
            engine::Log::Warning("[Sound] No sound named '" + std::string(name) + "'; it stays silent");
        }
        return false;
    }
    if (!source || !source->isActiveAndEnabled() || entry->m_clip.empty()) return false;
    // The entry's offset in the list is its slot in m_lastPlayed, so entry must point into
    // sounds().
    const size_t index = static_cast<size_t>(entry - settings->sounds().data());
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    if (index < m_lastPlayed.size()) {
        // With an interval of 0.1, a sound played at 10.0 is refused at 10.05 and heard at 10.25.
        // A refused call leaves the time alone, so quick repeats cannot put off the next play.
        if (now - m_lastPlayed[index] < entry->m_minInterval) return false;
        m_lastPlayed[index] = now;
    }
    source->PlayOneShot(entry->m_clip, entry->m_volume);
    return true;
}

const char* SoundManager::SoundForLevel(int level) const {
    if (level <= 0) return nullptr;
    if (level == 1) return kPurchase;
    const AllBuildingsConfig* all = Services::Get<const AllBuildingsConfig>();
    if (!all) return kLevelUp;
    const BuildingsEvolutionConfig& table = all->GetEvolutionConfig();
    const BuildingEvolutionInfo now = BuildingsConfigExtensionsEvolution::GetEvolutionInfo(table, level);
    const BuildingEvolutionInfo before =
        BuildingsConfigExtensionsEvolution::GetEvolutionInfo(table, level - 1);
    // A level can bring both an evolution and a star; the evolution is tested first and wins. If
    // the evolution number goes from 1 at level 9 to 2 at level 10, reaching 10 returns
    // kEvolution.
    if (now.currentEvolutionNumber > before.currentEvolutionNumber) return kEvolution;
    if (now.starsTotalAccumulated.current > before.starsTotalAccumulated.current) return kStar;
    return kLevelUp;
}

void SoundManager::OnLevelChanged(const OnBuildingSlotLevelChanged& e) {
    IStorage* storage = Services::Get<IStorage>();
    if (!storage) return;
    // The level is read from stored progress, not from the event, so the progress must already
    // hold the new value when the event is raised.
    const PlayerProgress& progress = storage->GetRef<PlayerProgress>();
    const auto it = progress.slotsProgress.find(e.slotId);
    if (it == progress.slotsProgress.end()) return;
    if (const char* sound = SoundForLevel(it->second.powerLevel)) Play(sound);
}

}  // namespace Game
