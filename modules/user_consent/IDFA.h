#pragma once
// iOS's identifier for advertisers under App Tracking Transparency: from 14.5 on the system asks
// the user once; before 14 the legacy ad-tracking flag decides.
#include <memory>
#include <string>

#include "modules/user_consent/AAdvertisingIdentifier.h"
#include "modules/user_consent/ITrackingAuthorizationBridge.h"

namespace Brisk::UserConsent {

class IDFA final : public AAdvertisingIdentifier {
public:
    enum class TrackingAuthorizationStatus : int32_t {
        NOT_DETERMINED = 0,
        RESTRICTED = 1,
        DENIED = 2,
        AUTHORIZED = 3
    };

    static constexpr int m_thresholdMajor = 14;
    static constexpr int kThresholdVersionMajor = 14;
    static constexpr int kThresholdVersionMinor = 5;

    // A null bridge reports NOT_DETERMINED and never shows a dialog.
    explicit IDFA(std::shared_ptr<ITrackingAuthorizationBridge> bridge);

    bool isTrackingAllowed() override;
    engine::Task<void> RequestTrackingAuthorizationAsync() override;
    engine::Task<std::string> GetInternal() override;

    TrackingAuthorizationStatus status() const;

private:
    std::shared_ptr<ITrackingAuthorizationBridge> m_bridge;
    engine::TaskCompletionSource<void> m_trackingAuthorizationRequest;
};

}  // namespace Brisk::UserConsent
