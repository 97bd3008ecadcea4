#include "modules/user_consent/AAdvertisingIdentifier.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"

namespace Brisk::UserConsent {

bool AAdvertisingIdentifier::IsValid(std::string_view value) {
    const bool blank =
        std::all_of(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c) != 0; });
    return !blank && value != INVALID;
}

engine::Task<std::string> AAdvertisingIdentifier::GetAsync() {
    std::string cached = engine::Engine::Get().preferences().GetString(kCacheKey);
    if (IsValid(cached)) co_return cached;
    std::string identifier = co_await GetInternal();
    // Kept whatever it is; only a valid one is trusted next time. Flushed with the next commit.
    if (engine::Engine::Exists()) engine::Engine::Get().preferences().SetString(kCacheKey, identifier);
    co_return identifier;
}

}  // namespace Brisk::UserConsent
