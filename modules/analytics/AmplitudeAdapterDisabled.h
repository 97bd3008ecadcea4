#pragma once
#include "modules/analytics/IAmplitudeAdapter.h"

namespace Brisk::Analytics {

// Amplitude switched off (or without a key): nothing is kept or sent.
class AmplitudeAdapterDisabled final : public IAmplitudeAdapter {
public:
    void Initialize() override;
    void TrackEvent(const std::string&, const AnalyticsData&, const AnalyticsData&) override {}
    void UploadEvents() override {}
    void TrackRevenue(const std::string&, int, float) override {}
};

}  // namespace Brisk::Analytics
