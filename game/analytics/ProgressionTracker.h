#pragma once
// The city's progression: each population milestone the first time it is reached goes to every
// service ("MILESTONE_REACHED"), and milestones 5, 20 and 50 also as Adjust's progression events.
#include "game/analytics/GameTrackerSubscriptions.h"
#include "game/analytics/ProgressionUserData.h"
#include "modules/analytics/AScriptableTrackerT.h"

namespace Game {

struct OnPopulationMilestoneUpdated;

class ProgressionTracker final : public Brisk::Analytics::AScriptableTrackerT<ProgressionUserData> {
public:
    static constexpr const char* kUserDataKey = "Game_Progression_Analytics_UserData";
    static constexpr const char* MILESTONE_REACHED = "MILESTONE_REACHED";

    void Initialize() override;
    void Shutdown() override;
    std::string_view userDataKey() const override { return kUserDataKey; }
    std::string_view className() const override { return "ProgressionTracker"; }

    // The milestone the city shows now; reports it when it is higher than any reported before.
    void OnMilestone(int milestone, int population);

private:
    GameTrackerSubscriptions m_subscriptions;
};

}  // namespace Game
