/*
 * Turns population milestones into analytics events, with the saved highestMilestoneReported as
 * the mark below which nothing is sent again. Initialize seeds that mark from the live city, then
 * bus events feed OnMilestone, which walks from the mark up to the new milestone.
 */
#include "game/analytics/ProgressionTracker.h"

#include <algorithm>

#include "game/analytics/ServicesInUse.h"
#include "game/city/Population.h"
#include "game/core/Events.h"
#include "game/core/ObjectTracker.h"
#include "modules/analytics/AnalyticsModule.h"
#include "modules/analytics/EProgressionEvent.h"

namespace Game {

using Brisk::Analytics::EProgressionEvent;
using Brisk::Analytics::ETrackingEndpoint;

void ProgressionTracker::Initialize() {
    ProgressionUserData& data = userData();
    if (!data.seeded) {
        // The max keeps the mark from going down: a saved 7 with the city at 4 stays 7.
        if (const Population* population = ObjectTracker::GetAny<Population>())
            data.highestMilestoneReported =
                std::max(data.highestMilestoneReported, population->currentMilestone());
        data.seeded = true;
        data.Save();
    }
    // Subscribed after the seeding, so the first event is compared with a mark that already counts
    // the city's earlier milestones.
    m_subscriptions.Add<OnPopulationMilestoneUpdated>([this](const OnPopulationMilestoneUpdated& e) {
        OnMilestone(e.currentMilestone, e.currentPopulation);
    });
}

void ProgressionTracker::Shutdown() {
    m_subscriptions.Clear();
    AScriptableTrackerT<ProgressionUserData>::Shutdown();
}

void ProgressionTracker::OnMilestone(int milestone, int population) {
    ProgressionUserData& data = userData();
    if (milestone <= data.highestMilestoneReported) return;
    // Each milestone passed, in order, even when a jump passes several at once.
    for (int reached = data.highestMilestoneReported + 1; reached <= milestone; ++reached) {
        // With the mark at 3 and a milestone of 6, the loop sends 4, 5 and 6, all with the same
        // population. The mark is saved before its event goes out, so a stop in between can lose
        // that event but does not repeat it after a restart.
        data.highestMilestoneReported = reached;
        data.Save();
        eventData.Clear();
        eventData.Set("milestone", reached);
        eventData.Set("population", population);
        ServicesInUse::Track(
            *this, MILESTONE_REACHED, &eventData,
            {ETrackingEndpoint::AMPLITUDE, ETrackingEndpoint::FIREBASE, ETrackingEndpoint::ADJUST});
        // A continue and not a return: the rest of a jump still has to reach the other services.
        if (!Brisk::Analytics::AnalyticsModule::IsEnabled(ETrackingEndpoint::ADJUST)) continue;
        if (reached == 5) TrackProgressionEvent(EProgressionEvent::D3PROGRESSION_TOP_5, nullptr);
        if (reached == 20) TrackProgressionEvent(EProgressionEvent::D3PROGRESSION_TOP_20, nullptr);
        if (reached == 50) TrackProgressionEvent(EProgressionEvent::D3PROGRESSION_TOP_50, nullptr);
    }
}

}  // namespace Game
