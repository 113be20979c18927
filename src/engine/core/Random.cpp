/*
 * Keeps one generator and its seed in a static created on first use, so every draw made here
 * advances the same sequence.
 */
#include "engine/core/Random.h"

namespace engine {
namespace {
struct RandomState {
    // Must stay declared before `gen`, which is initialised from it.
    uint32_t seed = std::random_device{}();
    std::mt19937 gen{seed};
};
RandomState& state() {
    static RandomState s;
    return s;
}
}  // namespace

void Random::Seed(uint32_t seed) {
    state().seed = seed;
    state().gen.seed(seed);
}
uint32_t Random::CurrentSeed() { return state().seed; }
std::mt19937& Random::Generator() { return state().gen; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the -1: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(state().gen);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
    return d(state().gen);
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
