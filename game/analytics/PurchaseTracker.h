#pragma once
// What the player buys with the city's money: a building in an empty slot ("BUILDING_PURCHASED",
// to every service), a higher power level ("BUILDING_UPGRADED", Amplitude and Firebase), a
// building merged away ("BUILDING_REMOVED", Amplitude), and collected offline income
// ("OFFLINE_INCOME_COLLECTED", Amplitude). It compares each changed slot with what it saw before.
#include <map>
#include <string>

#include "game/analytics/GameTrackerSubscriptions.h"
#include "modules/analytics/NoUserDataScriptableTracker.h"

namespace Game {

class PurchaseTracker final : public Brisk::Analytics::NoUserDataScriptableTracker {
public:
    static constexpr const char* BUILDING_PURCHASED = "BUILDING_PURCHASED";
    static constexpr const char* BUILDING_UPGRADED = "BUILDING_UPGRADED";
    static constexpr const char* BUILDING_REMOVED = "BUILDING_REMOVED";
    static constexpr const char* OFFLINE_INCOME_COLLECTED = "OFFLINE_INCOME_COLLECTED";

    void Initialize() override;
    void Shutdown() override;
    std::string_view className() const override { return "PurchaseTracker"; }

    void OnSlotChanged(const std::string& slotId);
    void OnSpent(float money) { m_spentSinceLastChange += money; }
    void OnOfflineIncomeCollected(float money);

private:
    struct Seen {
        std::string buildingId;
        int powerLevel = 0;
    };
    // The slots as the saved progress holds them now.
    void TakeSnapshot();

    GameTrackerSubscriptions m_subscriptions;
    std::map<std::string, Seen> m_seen;
    float m_spentSinceLastChange = 0;  // the price of the change that follows
};

}  // namespace Game
