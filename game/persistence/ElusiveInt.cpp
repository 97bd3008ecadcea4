#include "game/persistence/ElusiveInt.h"

#include <random>

#include "engine/platform/Rng.h"

namespace Game {
namespace {

// Masks come from a generator of their own: drawing them from the shared game random source would
// shift every seeded sequence whenever a value changes.
engine::Rng& MaskSource() {
    static engine::Rng source{(static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()};
    return source;
}

}  // namespace

int32_t ElusiveInt::Value() const {
    return m_hasValue ? static_cast<int32_t>(m_masked ^ m_mask) : 0;
}

void ElusiveInt::Set(int32_t value) {
    m_mask = MaskSource().NextU32();
    m_masked = static_cast<uint32_t>(value) ^ m_mask;
    m_hasValue = true;
}

void ElusiveInt::Clear() {
    m_mask = 0;
    m_masked = 0;
    m_hasValue = false;
}

}  // namespace Game
