/*
 * Stores the milestone record as JSON and copies it into analytics data. Populate passes on only
 * the milestone, under city_milestone; the seeded flag stays in the saved record.
 */
#include "game/analytics/ProgressionUserData.h"

#include <nlohmann/json.hpp>

#include "modules/analytics/AnalyticsData.h"
#include "modules/analytics/AnalyticsJson.h"

namespace Game {

void ProgressionUserData::Populate(Brisk::Analytics::AnalyticsData& dictionary) const {
    dictionary.Set(CITY_MILESTONE, highestMilestoneReported);
}

// The keys must match those in ReadFields, or a saved value is not found again.
void ProgressionUserData::WriteFields(nlohmann::ordered_json& out) const {
    out["highestMilestoneReported"] = highestMilestoneReported;
    out["seeded"] = seeded;
}

void ProgressionUserData::ReadFields(const nlohmann::ordered_json& in) {
    Brisk::Analytics::AnalyticsJson::Read(in, "highestMilestoneReported", highestMilestoneReported);
    Brisk::Analytics::AnalyticsJson::Read(in, "seeded", seeded);
}

}  // namespace Game
