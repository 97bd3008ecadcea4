#pragma once
// A random generator whose sequence the project defines (xoshiro128** seeded by SplitMix64), so a
// seed gives the same numbers on every compiler, library and machine.
#include <cstdint>

namespace engine {

class Rng {
public:
    explicit Rng(uint64_t seed = 0x5EEDu) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    // Uniform float in [0, 1).
    float Value01();
    // Uniform float in [min, max] (both ends reachable, as range fields expect).
    float Range(float min, float max);
    // Uniform integer in [min, max); returns min when max <= min.
    int Range(int min, int max);

private:
    uint32_t m_state[4];
};

// The engine's one shared random source. Tests seed it for deterministic runs.
class Random {
public:
    static Rng& Shared();
    static void InitState(uint64_t seed) { Shared().Seed(seed); }
    static float Value() { return Shared().Value01(); }
    static float Range(float min, float max) { return Shared().Range(min, max); }
    static int Range(int min, int max) { return Shared().Range(min, max); }
};

}  // namespace engine
