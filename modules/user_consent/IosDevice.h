#pragma once
// Facts of an iOS device behind a replaceable provider: the system version, the legacy ad-tracking
// flag and the advertising identifier. The default provider (every other build) reports "0.0",
// false and none.
#include <memory>
#include <string>

namespace Brisk::UserConsent {

class IosDevice {
public:
    struct Version {
        int major = 0;
        int minor = 0;
        // Compares major, then minor.
        bool IsBelow(int otherMajor, int otherMinor) const {
            return major < otherMajor || (major == otherMajor && minor < otherMinor);
        }
    };

    class IProvider {
    public:
        virtual ~IProvider() = default;
        virtual std::string systemVersion() = 0;
        virtual bool advertisingTrackingEnabled() = 0;
        virtual std::string advertisingIdentifier() = 0;
    };

    class DefaultProvider final : public IProvider {
    public:
        std::string systemVersion() override { return "0.0"; }
        bool advertisingTrackingEnabled() override { return false; }
        std::string advertisingIdentifier() override { return {}; }
    };

    // "major.minor[.build[.revision]]"; anything unreadable is 0.0.
    static Version ParseVersion(const std::string& text);
    static Version systemVersion();
    static bool advertisingTrackingEnabled();
    static std::string advertisingIdentifier();
    // Null puts the default provider back.
    static void SetProvider(std::shared_ptr<IProvider> provider);

private:
    static IProvider& provider();
    static std::shared_ptr<IProvider> m_provider;
};

}  // namespace Brisk::UserConsent
