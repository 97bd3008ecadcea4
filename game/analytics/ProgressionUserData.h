#pragma once
// The progression tracker's record: the highest population milestone already reported, so a
// restart does not report a milestone again.
#include "modules/analytics/AUserData.h"

namespace Game {

class ProgressionUserData final : public Brisk::Analytics::AUserData {
public:
    static constexpr const char* CITY_MILESTONE = "city_milestone";

    int highestMilestoneReported = 0;
    // Set once the record took the city's milestone at its first run, so a city older than its
    // record does not report what it had reached before.
    bool seeded = false;

    bool IsValid() const override { return highestMilestoneReported >= 0; }
    void Populate(Brisk::Analytics::AnalyticsData& dictionary) const override;

protected:
    void WriteFields(nlohmann::ordered_json& out) const override;
    void ReadFields(const nlohmann::ordered_json& in) override;
};

}  // namespace Game
