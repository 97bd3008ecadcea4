#pragma once
// The money keeper of the gameplay scene: starting money, income every frame, purchases and
// rewards, offline income, and a save of the money every 15 seconds. The money itself lives in
// the player progress record; this component owns none. Registered as the Currency service.
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/economy/BuildingsEvolutionConfig.h"

namespace Game {

class ISubscription;
class PlayerProgress;
struct SlotProgress;

class Currency : public engine::Component {
public:
    static constexpr float kSaveIntervalSeconds = 15.0f;
    // A longer frame counts only this much as play; the rest of a gap is offline time.
    static constexpr float kMaxFrameSeconds = 0.2f;

    Currency();
    ~Currency() override;

    // The current money; gives the starting money and starts the income clock on the first call ever.
    float GetMoneyAmount();
    // True when the money was there and has been taken (committed, OnMoneySpent posted).
    bool TryToSpendMoney(float money);
    // Adds a reward (committed, OnMoneyReceived posted).
    void AddMoneyFixedAmount(float money);
    // Adds the income of `seconds` seconds of play.
    void AddMoneyIncome(float seconds);
    // Kept between changes of the slots (their revision, their count, a level change announced).
    float GetMoneyIncomePerSecond();
    // 0 when the slot has no standing building.
    float GetSingleBuildingMoneyIncomePerSecond(const SlotProgress& slotProgress);
    // The offline income waiting to be collected after this check.
    float RecalculateOfflineIncome();
    float OfflineIncomePerHour();
    float MaxOfflineIncome();
    // Commits the player progress record, its disk work on the store's writer (the 15-second autosave).
    void SaveMoneyToStorage();

    // The evolution table; when none was set, the one of the registered AllBuildingsConfig.
    const BuildingsEvolutionConfig& config();
    void SetConfig(const BuildingsEvolutionConfig* evolutionConfig) {
        m_config.value = evolutionConfig;
        m_income.reset();
    }
    float saveToStorageTimeout() const { return m_saveToStorageTimeout; }

    static void Reflect(engine::TypeBuilder<Currency>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    PlayerProgress& Progress();
    void CommitProgress();
    // Adds to the money, holding it at the largest float instead of letting it become infinite.
    void ChangeMoney(PlayerProgress& progress, float money);
    float SumIncome(const PlayerProgress& progress);

    // The income of all buildings and what it was worked out from.
    struct IncomeSum {
        const PlayerProgress* progress = nullptr;
        const BuildingsEvolutionConfig* config = nullptr;
        uint64_t revision = 0;
        size_t slotCount = 0;
        float value = 0;
    };

    float m_saveToStorageTimeout = kSaveIntervalSeconds;
    engine::AssetRef<BuildingsEvolutionConfig> m_config;
    // Used only when no storage is registered, so the game keeps running (unsaved).
    std::unique_ptr<PlayerProgress> m_unsavedProgress;
    bool m_reportedNonFiniteIncome = false;
    std::optional<IncomeSum> m_income;
    std::shared_ptr<ISubscription> m_subscription;
    bool m_reportedMoneyLimit = false;
};

}  // namespace Game
