#pragma once
#include "modules/analytics/IAdjustAdapter.h"

namespace Brisk::Analytics {

// Adjust switched off (or without a token): opens the install-parameters gate at once.
class AdjustAdapterDisabled final : public IAdjustAdapter {
public:
    void Initialize(InstallParameters& installParameters) override;
    void TrackEvent(const std::string&, const AnalyticsData&) override {}
    DeeplinkHandler& DeferredDeeplinkReceived() override { return OnDeferredDeeplinkReceived; }

    DeeplinkHandler OnDeferredDeeplinkReceived;  // never raised
};

}  // namespace Brisk::Analytics
