/*
 * Parses the system version and forwards device queries to the current provider. Values are not
 * cached, so replacing the provider changes the next answer.
 */
#include "modules/user_consent/IosDevice.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace Brisk::UserConsent {

std::shared_ptr<IosDevice::IProvider> IosDevice::m_provider;

IosDevice::Version IosDevice::ParseVersion(const std::string& text) {
    int parts[4] = {0, 0, 0, 0};
    int count = 0;
    size_t start = 0;
    while (true) {
        // Without a further dot, find returns npos, which min turns into the text's end; that
        // marks the last part.
        const size_t dot = std::min(text.find('.', start), text.size());
        const std::string_view part(text.data() + start, dot - start);
        int value = 0;
        const auto [end, status] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Rejects a fifth part, an empty one as in "14.", an overflowing number, and trailing
        // characters as in "14.5b".
        if (count == 4 || part.empty() || status != std::errc() || end != part.data() + part.size())
            return {};
        parts[count++] = value;
        if (dot == text.size()) break;
        start = dot + 1;
    }
    // A minor number is required: "17" gives 0.0, while "17.4.1" gives 17.4.
    if (count < 2) return {};
    return {parts[0], parts[1]};
}

IosDevice::IProvider& IosDevice::provider() {
    // Created on demand, also after SetProvider(nullptr), so the dereference never meets null.
    if (!m_provider) m_provider = std::make_shared<DefaultProvider>();
    return *m_provider;
}

void IosDevice::SetProvider(std::shared_ptr<IProvider> provider) {
    m_provider = std::move(provider);
}

IosDevice::Version IosDevice::systemVersion() {
    return ParseVersion(provider().systemVersion());
}

bool IosDevice::advertisingTrackingEnabled() {
    return provider().advertisingTrackingEnabled();
}

std::string IosDevice::advertisingIdentifier() {
    return provider().advertisingIdentifier();
}

}  // namespace Brisk::UserConsent
