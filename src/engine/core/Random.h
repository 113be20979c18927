#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The process-wide uniform random source. Seeded once (from --seed or the OS) and never reseeded by the game.
class Random {
public:
    static void Seed(uint32_t seed);
    [[nodiscard]] static uint32_t CurrentSeed();
    // Integer in [minInclusive, maxExclusive); answers minInclusive when the range is empty.
    [[nodiscard]] static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    [[nodiscard]] static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    [[nodiscard]] static float Value();
    static std::mt19937& Generator();
};

}  // namespace engine
