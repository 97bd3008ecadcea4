/*
 * Makes a random UUID on first use and stores it, then returns the stored one for as long as it
 * has the right shape. Hex builds on Get, so both forms name the same id.
 */
#include "modules/analytics/InstallationId.h"

#include <algorithm>
#include <cctype>
#include <random>

#include "engine/core/Engine.h"
#include "engine/platform/Preferences.h"

namespace Brisk::Analytics {
namespace {

// Not the game's shared random source: ids must not shift the game's own sequence.
std::mt19937_64& Generator() {
    // Seeded once, on the first call, and then shared by all later ids.
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

bool LooksLikeUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // One comparison rejects both a missing dash and a dash in the wrong place.
        if (dash != (text[i] == '-')) return false;
        if (!dash && !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace

std::string InstallationId::NewUuid() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::uniform_int_distribution<int> digit(0, 15);
    std::string uuid(36, '-');
    for (size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        uuid[i] = kHex[digit(Generator())];
    }
    // Position 14 is the version digit. Position 19 carries the variant and must be 8, 9, a or b:
    // a draw of 13 gives 8 + 1, so '9'.
    uuid[14] = '4';
    uuid[19] = kHex[8 + digit(Generator()) % 4];
    return uuid;
}

std::string InstallationId::Get() {
    engine::Preferences& preferences = engine::Engine::Get().preferences();
    std::string id = preferences.GetString(kPreferenceKey);
    if (LooksLikeUuid(id)) return id;
    id = NewUuid();
    // Flushed with the next write that commits the store.
    preferences.SetString(kPreferenceKey, id);
    return id;
}

std::string InstallationId::Hex() {
    std::string hex = Get();
    hex.erase(std::remove(hex.begin(), hex.end(), '-'), hex.end());
    // LooksLikeUuid accepts upper-case digits, so a stored id may need lowering here.
    std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
    return hex;
}

}  // namespace Brisk::Analytics
