#pragma once
#include "modules/analytics/IFirebaseAdapter.h"

namespace Brisk::Analytics {

// Firebase switched off (or without its app id and secret): events are refused with a warning.
class FirebaseAdapterDisabled final : public IFirebaseAdapter {
public:
    void Initialize() override;
    void TrackEvent(const std::string& eventName, const AnalyticsData& eventData) override;
};

}  // namespace Brisk::Analytics
