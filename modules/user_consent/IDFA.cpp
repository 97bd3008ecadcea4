/*
 * Answers tracking questions from the device's legacy flag or the bridge's status, depending on
 * the iOS version, and runs the permission dialog when it is still needed. A request waits for the
 * dialog's reply and then for the status itself to settle.
 */
#include "modules/user_consent/IDFA.h"

#include "modules/user_consent/IosDevice.h"
#include "modules/user_consent/UserConsentDebug.h"

namespace Brisk::UserConsent {
namespace {

// Resumes on the main thread's next pump, so a status that changes there is seen.
engine::Task<void> YieldToScheduler() {
    engine::TaskScheduler* scheduler = engine::TaskScheduler::Current();
    // With no current scheduler there is nothing to post to, so a delay does the yielding.
    if (!scheduler) {
        co_await engine::Delay(1);
        co_return;
    }
    engine::TaskCompletionSource<void> next;
    scheduler->Post([next] { next.TrySetResult(); });
    co_await next.task();
}

}  // namespace

IDFA::IDFA(std::shared_ptr<ITrackingAuthorizationBridge> bridge) : m_bridge(std::move(bridge)) {}

IDFA::TrackingAuthorizationStatus IDFA::status() const {
    if (!m_bridge) return TrackingAuthorizationStatus::NOT_DETERMINED;
    const int raw = m_bridge->GetTrackingAuthorizationStatus();
    // Checked before the cast, so a raw value outside 0 to 3 never becomes an unnamed enumerator.
    if (raw < 0 || raw > 3) return TrackingAuthorizationStatus::NOT_DETERMINED;
    return static_cast<TrackingAuthorizationStatus>(raw);
}

bool IDFA::isTrackingAllowed() {
    // iOS 13.7 uses the legacy flag; 14.2 uses the status, although requests show no dialog before
    // 14.5.
    if (IosDevice::systemVersion().major < m_thresholdMajor) return IosDevice::advertisingTrackingEnabled();
    return status() == TrackingAuthorizationStatus::AUTHORIZED;
}

engine::Task<void> IDFA::RequestTrackingAuthorizationAsync() {
    if (IsValid(IosDevice::advertisingIdentifier())) co_return;
    if (IosDevice::systemVersion().IsBelow(kThresholdVersionMajor, kThresholdVersionMinor) ||
        status() != TrackingAuthorizationStatus::NOT_DETERMINED || !m_bridge)
        co_return;
    m_trackingAuthorizationRequest = engine::TaskCompletionSource<void>();
    // The reply captures this copy instead of the object, so a later request replacing the member
    // does not affect it.
    const engine::TaskCompletionSource<void> request = m_trackingAuthorizationRequest;
    // The reply may come from another thread; completing hands it to the main thread.
    m_bridge->RequestTrackingAuthorization([request] { request.TrySetResult(); });
    co_await request.task();
    while (status() == TrackingAuthorizationStatus::NOT_DETERMINED) co_await YieldToScheduler();
}

engine::Task<std::string> IDFA::GetInternal() {
    return engine::FromResult(IosDevice::advertisingIdentifier());
}

}  // namespace Brisk::UserConsent
