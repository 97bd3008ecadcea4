/*
 * Keeps the player's money: adds the buildings' income frame by frame, works out the income of an
 * absence, and handles prices and rewards. The amounts live in PlayerProgress, fetched through
 * Progress(), while this class holds the cached income sum, the save timer and the flags that
 * limit log lines. GetMoneyAmount also does the first-time setup, so Start, spending and fixed
 * additions call it before the balance is used. Purchases and rewards commit at once; income waits
 * for the timed save in LateUpdate.
 */
#include "game/economy/Currency.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "game/core/Events.h"
#include "game/core/IEventBus.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/BigNumbers.h"
#include "game/economy/BuildingsConfigExtensionsCurrency.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"

namespace Game {
namespace {

constexpr float kMoneyLimit = std::numeric_limits<float>::max();

template <class T>
void Announce(const T& event) {
    if (IEventBus* bus = Services::Get<IEventBus>()) bus->Post(event);
}

}  // namespace

// Defined here, where PlayerProgress is a complete type, as destroying m_unsavedProgress requires.
Currency::Currency() = default;
Currency::~Currency() = default;

void Currency::Awake() {
    Services::Set<Currency>(this);
}

void Currency::OnEnable() {
    // A level change announced by hand (without the transitions) still refreshes the income.
    if (IEventBus* bus = Services::Get<IEventBus>())
        m_subscription = bus->Subscribe<OnBuildingSlotLevelChanged>(
            [this](const OnBuildingSlotLevelChanged&) { m_income.reset(); });
}

void Currency::OnDisable() {
    // The handler captures this, so it must leave the bus before the component is gone.
    if (m_subscription) m_subscription->Unsubscribe();
    m_subscription.reset();
}

void Currency::OnDestroy() {
    Services::RemoveIfCurrent<Currency>(this);
}

void Currency::Start() {
    // Called for its setup, not its result: the starting money and the income clock must be in
    // place before income is added, and AddMoneyIncome does not see to that itself.
    GetMoneyAmount();
}

void Currency::LateUpdate() {
    // A long frame earns at most kMaxFrameSeconds of ordinary income; the UTC clock in
    // RecalculateOfflineIncome covers gaps long enough to count as an absence.
    const float dt = std::clamp(engine::Time::unscaledDeltaTime(), 0.0f, kMaxFrameSeconds);
    m_saveToStorageTimeout -= dt;
    RecalculateOfflineIncome();
    AddMoneyIncome(dt);
    if (m_saveToStorageTimeout <= 0.0f) {
        m_saveToStorageTimeout = kSaveIntervalSeconds;
        SaveMoneyToStorage();
    }
}

const BuildingsEvolutionConfig& Currency::config() {
    if (m_config) return *m_config;
    if (const auto* all = AllBuildingsConfig::Registered()) {
        m_config.value = &all->GetEvolutionConfig();
        return *m_config;
    }
    static const BuildingsEvolutionConfig fallback;
    engine::Log::Error(
        "[Currency] no evolution table is set and no AllBuildingsConfig is registered; "
        "the default table is used");
    // The default is remembered like a configured table, so the error is logged once and later
    // calls return at the top.
    m_config.value = &fallback;
    return fallback;
}

PlayerProgress& Currency::Progress() {
    if (IStorage* storage = Services::Get<IStorage>()) return storage->GetRef<PlayerProgress>();
    if (!m_unsavedProgress) {
        engine::Log::Error("[Currency] no storage is registered; money is kept unsaved for this session");
        m_unsavedProgress = std::make_unique<PlayerProgress>();
    }
    return *m_unsavedProgress;
}

void Currency::CommitProgress() {
    if (IStorage* storage = Services::Get<IStorage>()) storage->Commit<PlayerProgress>();
}

void Currency::ChangeMoney(PlayerProgress& progress, float money) {
    const float changed = progress.moneyValue + money;
    if (std::isfinite(changed)) {
        progress.moneyValue = changed;
        return;
    }
    if (!m_reportedMoneyLimit) {
        m_reportedMoneyLimit = true;
        engine::Log::Error("[Currency] the money reached the largest amount a float holds; it stays there");
    }
    // An infinite sum becomes the largest float of the same sign, which keeps the balance usable
    // in later sums and comparisons.
    progress.moneyValue = std::copysign(kMoneyLimit, changed);
}

float Currency::GetMoneyAmount() {
    PlayerProgress& progress = Progress();
    progress.RepairMoney();
    if (!progress.moneyInitialized) {
        // The flag, not the amount, marks a new player, so someone who has spent down to 0 does
        // not get the starting money again.
        progress.moneyInitialized = true;
        progress.moneyValue = config().initialMoney;
    }
    if (progress.moneyValueIncomeUtcTimestampMs <= 0) {
        progress.moneyValueIncomeUtcTimestampMs = engine::Time::UtcNowMilliseconds();
        progress.offlineIncomeMoney = 0.0f;
    }
    return progress.moneyValue;
}

bool Currency::TryToSpendMoney(float money) {
    // A NaN price would pass the comparison below and turn the money into NaN.
    if (!std::isfinite(money) || money < 0.0f) {
        engine::Log::Error(fmt::format("[Currency] refused to spend {}: not a price", money));
        return false;
    }
    if (GetMoneyAmount() < money) return false;
    PlayerProgress& progress = Progress();
    progress.moneyValue -= money;
    CommitProgress();
    Announce(OnMoneySpent{money});
    return true;
}

void Currency::AddMoneyFixedAmount(float money) {
    if (!std::isfinite(money)) {
        engine::Log::Error(fmt::format("[Currency] refused to add {}: not an amount", money));
        return;
    }
    // The setup must come first: with initialMoney 120, adding 50 to a new progress gives 170.
    // Without this call a later setup would overwrite the 50 with 120.
    GetMoneyAmount();
    ChangeMoney(Progress(), money);
    CommitProgress();
    Announce(OnMoneyReceived{money});
}

void Currency::AddMoneyIncome(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        engine::Log::Error(fmt::format("[Currency] income for {} seconds ignored", seconds));
        return;
    }
    ChangeMoney(Progress(), GetMoneyIncomePerSecond() * seconds);
}

float Currency::GetSingleBuildingMoneyIncomePerSecond(const SlotProgress& slotProgress) {
    if (!slotProgress.isBuilt()) return 0.0f;
    const BuildingsEvolutionConfig& table = config();
    return BuildingsConfigExtensionsCurrency::GetMoneyIncome(
        table, slotProgress.GetSequenceNumberForBuildingIncome(table), slotProgress.powerLevel);
}

float Currency::GetMoneyIncomePerSecond() {
    const PlayerProgress& progress = Progress();
    const BuildingsEvolutionConfig* table = &config();
    // The sum is reused until one of these keys differs or the level event clears it. Code that
    // changes a slot in place must change slotsRevision or post OnBuildingSlotLevelChanged, else
    // the old income keeps being paid.
    if (m_income && m_income->progress == &progress && m_income->config == table &&
        m_income->revision == progress.slotsRevision && m_income->slotCount == progress.slotsProgress.size())
        return m_income->value;
    m_income = IncomeSum{&progress, table, progress.slotsRevision, progress.slotsProgress.size(),
                         SumIncome(progress)};
    return m_income->value;
}

float Currency::SumIncome(const PlayerProgress& progress) {
    float income = 0.0f;
    for (const auto& [slotId, slot] : progress.slotsProgress)
        income += GetSingleBuildingMoneyIncomePerSecond(slot);
    // The sum can overflow even when each building's income is finite: 3e38 + 3e38 exceeds the
    // float limit of about 3.4e38.
    if (std::isfinite(income)) return income;
    if (!m_reportedNonFiniteIncome) {
        m_reportedNonFiniteIncome = true;
        engine::Log::Error("[Currency] the income of all buildings is not finite; the city earns 0");
    }
    return 0.0f;
}

// Example with multiplier 0.1, a minimum of 300 s and a cap of 2 hours: at an income of 10 per
// second r is 1, so 10 minutes away add 600, and 3 hours give 7200 instead of 10800. The result
// goes into offlineIncomeMoney and the event; moneyValue is not changed here.
float Currency::RecalculateOfflineIncome() {
    PlayerProgress& progress = Progress();
    const BuildingsEvolutionConfig& table = config();
    const int64_t now = engine::Time::UtcNowMilliseconds();
    const int64_t last = progress.moneyValueIncomeUtcTimestampMs;
    // Stamped before any return, so the same stretch of time is not counted twice.
    progress.moneyValueIncomeUtcTimestampMs = now;
    // 0 means the income clock had not started: there was no absence to pay for.
    if (last <= 0) return progress.offlineIncomeMoney;

    int64_t elapsedMs = 0;
    if (__builtin_sub_overflow(now, last, &elapsedMs))
        elapsedMs = now < last ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    const float d = static_cast<float>(elapsedMs) / 1000.0f;
    // Every ordinary frame, and a clock set back.
    if (d < static_cast<float>(table.offlineIncomeMinTimeSeconds)) return progress.offlineIncomeMoney;

    const float r = GetMoneyIncomePerSecond() * table.offlineIncomeMultiplier;
    engine::Log::Info(fmt::format("[OfflineIncome] Time passed: {:.1f}s", d));
    engine::Log::Info("[OfflineIncome] Income per second: " + BigNumbers::FormatCurrency(r, true) + "/s");
    engine::Log::Info("[OfflineIncome] New money: " + BigNumbers::FormatCurrency(d * r, true));

    const float capSeconds = static_cast<float>(static_cast<int64_t>(table.offlineIncomeMaxTimeHours) * 3600);
    // The cap covers the pending amount and the new money together: with r = 1 and a cap of 2
    // hours, 5000 pending plus 3600 new gives 7200.
    float offline = std::min(progress.offlineIncomeMoney + d * r, r * capSeconds);
    if (!std::isfinite(offline)) {
        engine::Log::Error("[OfflineIncome] the amount is not finite; nothing is paid");
        offline = 0.0f;
    }
    progress.offlineIncomeMoney = offline;
    engine::Log::Info("[OfflineIncome] Total money: " +
                      BigNumbers::FormatCurrency(progress.offlineIncomeMoney, true));

    if (progress.offlineIncomeMoney < table.offlineIncomeMinValue) {
        engine::Log::Info("[OfflineIncome] Won't show, it's too small: " +
                          BigNumbers::FormatCurrency(progress.offlineIncomeMoney, true) + " / " +
                          BigNumbers::FormatCurrency(table.offlineIncomeMinValue, true) + " coins.");
        // Dropped, not carried over: with nothing pending and r = 0.2, 300 s bring 60, which is
        // below a minimum of 100, and the next absence starts from 0 again.
        progress.offlineIncomeMoney = 0.0f;
        return 0.0f;
    }
    Announce(OnOfflineIncomeReceived{progress.offlineIncomeMoney});
    return progress.offlineIncomeMoney;
}

float Currency::OfflineIncomePerHour() {
    return GetMoneyIncomePerSecond() * config().offlineIncomeMultiplier * 60.0f * 60.0f;
}

float Currency::MaxOfflineIncome() {
    // Keep this in step with the cap in RecalculateOfflineIncome, which is also r x hours x 3600.
    return OfflineIncomePerHour() * static_cast<float>(config().offlineIncomeMaxTimeHours);
}

void Currency::SaveMoneyToStorage() {
    // Nothing waits on this save: the disk work leaves the frame. Purchases commit at once.
    if (IStorage* storage = Services::Get<IStorage>()) storage->CommitInBackground<PlayerProgress>();
}

void Currency::Reflect(engine::TypeBuilder<Currency>& t) {
    // The cached income, the save timer and the log flags are runtime state and are not
    // registered.
    t.Field("m_config", &Currency::m_config);
}

}  // namespace Game
