/*
 * Produces repeatable pseudo-random numbers from four 32-bit words of state. Seed fills them from
 * one 64-bit value, NextU32 advances them, and the float and integer helpers scale a single draw,
 * so results depend on the order of calls.
 */
#include "engine/platform/Rng.h"

namespace engine {
namespace {
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void Rng::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    m_state[0] = static_cast<uint32_t>(a);
    m_state[1] = static_cast<uint32_t>(a >> 32);
    m_state[2] = static_cast<uint32_t>(b);
    m_state[3] = static_cast<uint32_t>(b >> 32);
    if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0) m_state[0] = 1;  // all-zero state is stuck
}

uint32_t Rng::NextU32() {
    uint32_t* s = m_state;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Rng::Value01() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216 and never
    // rounds up to 1.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f);
}

float Rng::Range(float min, float max) {
    // 24 bits over [0, 2^24] inclusive so that max itself can come out.
    const float t = static_cast<float>(NextU32() % 16777217u) * (1.0f / 16777216.0f);
    return min + (max - min) * t;
}

int Rng::Range(int min, int max) {
    // An empty range draws nothing and leaves the sequence where it was.
    if (max <= min) return min;
    // Widened first because max - min can overflow int; the widest span is 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Multiply-shift keeps the bias below 2^-32 without a loop.
    const uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    // With min 10, max 16 and a draw of 0x80000000, r is 3 and the result 13.
    return static_cast<int>(min + static_cast<int64_t>(r));
}

Rng& Random::Shared() {
    static Rng shared;
    return shared;
}

}  // namespace engine
